// A driver library that lacks two of the operations the program calls, for the board check's
// test of such a library. Every operation it does export, by number, leads to the one function
// below, which nothing calls; PartialDriverVersion stands for an export the program does not
// call, by name. The .def file written by tests/CMakeLists.txt exports them.
extern "C" int PartialDriverOperation() { return -1; }
extern "C" int PartialDriverVersion() { return 1; }
