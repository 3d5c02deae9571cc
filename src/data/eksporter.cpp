// kveltaro-data eksporter.
#include "data/cli.h"
#include "data/kommandoer.h"

int KommandoEksporter(int argc, char** argv) {
    if (BederOmHjaelp(argc, argv)) {
        UdUtf8("Brug: kveltaro-data eksporter\n");
        return kStatusOk;
    }
    Fejlbesked("eksporter: endnu ikke bygget");
    return kStatusFejl;
}
