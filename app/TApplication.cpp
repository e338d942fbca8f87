#include "TApplication.h"

TApplication::TApplication(int &Argc, char **Argv) : QApplication(Argc, Argv) {}
