// Program entry: the application object lives for the whole process and
// start-up runs through it.

#include "app/vexmira_app.h"

namespace {
CvexmiraApp theApp;
}

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
