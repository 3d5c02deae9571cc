// The program's entry (temporary until the terminal backend lands).
#include "menu/menu.h"

int main() {
    Hovedmenu();
    return 0;
}
