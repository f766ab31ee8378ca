// main.cpp -- the game's entry point; it takes no notice of its arguments
#include "platform/start.h"

int main() { return run_program(); }
