// kveltaro-data opdater.
#include "data/cli.h"
#include "data/kommandoer.h"

int KommandoOpdater(int argc, char** argv) {
    if (BederOmHjaelp(argc, argv)) {
        UdUtf8("Brug: kveltaro-data opdater\n");
        return kStatusOk;
    }
    Fejlbesked("opdater: endnu ikke bygget");
    return kStatusFejl;
}
