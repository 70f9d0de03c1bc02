#!/bin/sh
# Regenerates the voice prompts and the hold music in this folder.
#
# Needs espeak-ng (Mandarin voice) and sox; the build and the tests do not, they use the files
# as committed. The result is checked with libsndfile when a C++ compiler and its headers are
# there, because libsndfile is what the simulated board reads the prompts with (and soxi
# misreports the length of a VOC file).
#
# Every file: 8 kHz, mono, 16-bit. Byebye.voc is a Creative VOC file, the rest are WAV.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in espeak-ng sox; do
    command -v "$tool" >/dev/null || { echo "make-prompts: $tool is needed" >&2; exit 1; }
done

# The pinyin variant of the Mandarin voice reads Chinese text and digits in Mandarin; plain
# "cmn" reads digits in English.
voice=cmn-latn-pinyin
speed=150

# speak NAME TEXT: NAME is the file to write in this folder (its extension picks the format).
speak() {
    name=$1
    text=$2
    espeak-ng -v "$voice" -s "$speed" -w "$work/raw.wav" "$text"
    # -D: no dither, so the same input gives the same bytes every time.
    sox -D "$work/raw.wav" -r 8000 -c 1 -b 16 -e signed-integer "$here/$name" \
        norm -3 pad 0.2 0.3
}

# speak_briskly NAME TEXT: for a prompt that opens a timed wait (the menu, the extension number),
# whose 15 s run from the prompt's start: brisker, without the voice's own silence around it, so
# that the caller keeps at least ten seconds once it has ended.
speak_briskly() {
    name=$1
    text=$2
    espeak-ng -v "$voice" -s "$brisk_speed" -w "$work/raw.wav" "$text"
    sox -D "$work/raw.wav" -r 8000 -c 1 -b 16 -e signed-integer "$here/$name" \
        silence 1 0.05 1% reverse silence 1 0.05 1% reverse norm -3 pad 0.1 0.15
}
brisk_speed=200

speak welcome.wav     "您好，欢迎致电岚拓科技。"
speak_briskly select.wav    "留言按1 听留言按2 转接按9 挂机按0"
speak Byebye.voc      "再见。"
speak timeout.wav     "您长时间没有按键。"
speak reclvword.wav   "请在提示音后留言，按任意键结束。"
speak_briskly entercode.wav "请输入分机号 以井号键结束"
speak_briskly nouser.wav    "分机号不存在 请重新输入"
speak busy.wav        "分机忙，请稍后再拨。"
speak noan.wav        "分机无人接听。"
speak dialoutbusy.wav "外线全忙，请稍后再拨。"
speak nouser1.wav     "您拨打的分机不存在。"
speak switchover.wav  "正在为您转接，请稍候。"

# Hold music: a soft plucked tune over a quiet held chord, about six seconds.
note() {
    sox -D -n -r 8000 -c 1 -b 16 "$work/note$1.wav" synth "$2" pluck "$3" fade 0 "$2" 0.15
}
i=0
for step in 0.5:C4 0.5:E4 0.5:G4 0.5:C5 0.5:B4 0.5:G4 1.0:A4 \
            0.5:F4 0.5:A4 0.5:C5 0.5:E4 1.0:D4 0.5:E4; do
    i=$((i + 1))
    note "$(printf %02d "$i")" "${step%%:*}" "${step#*:}"
done
sox -D "$work"/note*.wav "$work/tune.wav"
tune_length=$(soxi -D "$work/tune.wav")
sox -D -n -r 8000 -c 1 -b 16 "$work/chord.wav" \
    synth "$tune_length" sine C3 sine E3 sine G3 remix - vol 0.15 fade 0.5 "$tune_length" 1
sox -D -m "$work/tune.wav" "$work/chord.wav" -r 8000 -c 1 -b 16 -e signed-integer \
    "$here/background.wav" reverb 30 norm -4

# Check that libsndfile reads every file as 8 kHz mono with a length above zero.
if command -v c++ >/dev/null && [ -e /usr/include/sndfile.h ]; then
    cat >"$work/check.cpp" <<'EOF'
#include <sndfile.h>
#include <cstdio>
int main(int argc, char** argv) {
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        SF_INFO info{};
        SNDFILE* file = sf_open(argv[i], SFM_READ, &info);
        bool good = file && info.samplerate == 8000 && info.channels == 1 && info.frames > 0 &&
                    (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16;
        std::printf("%-16s %s %.2f s\n", argv[i], good ? "ok " : "BAD",
                    file ? double(info.frames) / info.samplerate : 0.0);
        if (file) sf_close(file);
        failed |= !good;
    }
    return failed;
}
EOF
    c++ -o "$work/check" "$work/check.cpp" -lsndfile
    cd "$here" && "$work/check" ./*.wav ./*.voc
else
    echo "make-prompts: no C++ compiler or libsndfile headers: files not checked" >&2
fi
