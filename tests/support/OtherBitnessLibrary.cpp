// A Windows library of the other bitness than the program under test
// (cmake/OtherBitnessLibrary.cmake): the program must name its bitness instead of loading it.
extern "C" __declspec(dllexport) int OtherBitnessOpen(const char*, const char*) { return 0; }
