/*
 * Moves sound between one board channel and the sound device. The device starts with the first
 * holder, keeps running while the handset passes between channels, and stops when it is put back.
 */
#include "simboard/panel/Handset.h"

#include <algorithm>

namespace switchboard {

Handset::Handset(SimBoardWorld& board, std::unique_ptr<SoundDevice> device)
    : board_(board), device_(std::move(device)), buffer_(8000)
{
}

Handset::~Handset() { PutBack(); }

bool Handset::Take(int ch)
{
    // Also covers putting back a handset nobody holds.
    if (ch == holder_) return true;
    if (ch < 0) {
        PutBack();
        return true;
    }
    if (!Usable() || ch >= board_.ChannelCount()) return false;
    if (holder_ < 0 && !device_->Start()) return false;
    // The former holder must stop hearing and fall silent before `holder_` is overwritten.
    if (holder_ >= 0) {
        board_.StopHearing(holder_);
        board_.Say(holder_, "");
    }
    holder_ = ch;
    board_.StartHearing(ch);
    // Otherwise the time before this take would count as a gap.
    lastExchange_ = std::chrono::steady_clock::now();
    return true;
}

void Handset::PutBack()
{
    if (holder_ < 0) return;
    board_.StopHearing(holder_);
    board_.Say(holder_, "");  // the party falls silent
    holder_ = -1;
    device_->Stop();
}

void Handset::Exchange()
{
    if (holder_ < 0) return;
    const auto now = std::chrono::steady_clock::now();
    longestGapMs_ = std::max(
        longestGapMs_, std::chrono::duration<double, std::milli>(now - lastExchange_).count());
    lastExchange_ = now;
    // Empties what was heard in buffer-sized pieces; the microphone is read once per exchange.
    while (const std::size_t heard = board_.TakeHeard(holder_, buffer_.data(), buffer_.size()))
        device_->Play(buffer_.data(), heard);
    const std::size_t said = device_->TakeCaptured(buffer_.data(), buffer_.size());
    board_.SayLive(holder_, buffer_.data(), said);
}

double Handset::MeasuredLatencyMs() const
{
    const double device = device_->MeasuredOutputLatencyMs();
    // A 25 ms gap and 40 ms in the device give 65.
    return device > 0 ? longestGapMs_ + device : 0;
}

}  // namespace switchboard
