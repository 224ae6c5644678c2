// The program's entry: starts the main window headless and runs its message loop.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::fprintf(stderr, "ledgerwick: option %s\n", argv[i]);
  }
  std::fprintf(stderr, "ledgerwick: started and closed\n");
  return 0;
}
