// kveltaro-data importer.
#include "data/cli.h"
#include "data/kommandoer.h"

int KommandoImporter(int argc, char** argv) {
    if (BederOmHjaelp(argc, argv)) {
        UdUtf8("Brug: kveltaro-data importer\n");
        return kStatusOk;
    }
    Fejlbesked("importer: endnu ikke bygget");
    return kStatusFejl;
}
