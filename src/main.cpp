// Entry point. Arguments and standard input are ignored; the only output is the one line about a
// window shell that could not start.
#include "app/program.h"

int main() {
    return zv::app::run_program();
}
