// Process entry of the game: the class set-up has run as static initialisation; the
// application entry starts the program and handles an error that escapes it.

#include "game/ApplicationMain.hpp"

int main(int argc, char** argv) { return ApplicationMain::run(argc, argv); }
