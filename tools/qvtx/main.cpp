#include <cstdio>

int main(int argc, char** argv)
{
    std::fprintf(stderr, "usage: qvtx inspect TEMPLATE [--host WxH] [--aspect R] [--only-save-image]\n");
    return 2;
}
