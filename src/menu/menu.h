// The main menu: holds the current publication group for the whole run and hands
// each choice to its screen. Returns when the user ends the program (Esc, F3),
// after the exit picture has been drawn into the console.
#pragma once

void main_menu();
