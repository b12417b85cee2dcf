#include "desk/start/deskmain.h"

int main(int argc, char** argv)
{
    return tamsel::desk::Main(argc, argv);
}
