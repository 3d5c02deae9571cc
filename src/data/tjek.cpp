// kveltaro-data tjek.
#include "data/cli.h"
#include "data/kommandoer.h"

int KommandoTjek(int argc, char** argv) {
    if (BederOmHjaelp(argc, argv)) {
        UdUtf8("Brug: kveltaro-data tjek\n");
        return kStatusOk;
    }
    Fejlbesked("tjek: endnu ikke bygget");
    return kStatusFejl;
}
