// kalemar-view: the drawing window.

#include "viewer/ViewerMain.h"

int main(int argc, char** argv)
{
    return viewer::RunViewer(argc, argv);
}
