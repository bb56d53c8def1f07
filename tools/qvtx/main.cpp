// qvtx: drives the library the way a host does.
#include "Commands.h"

int main(int argc, char** argv)
{
    return qvtxtool::runTool(argc, argv);
}
