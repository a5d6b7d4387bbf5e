// tarnel: the keyboard's configuration tool in the tray.
#include "ui/main/tarnel_app.h"

int main(int argc, char** argv) { return tarnel::CTarnelApp(argc, argv).Run(); }
