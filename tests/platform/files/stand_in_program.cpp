// A program that stands in for another one in tests: it only waits, so that
// a test can see which file was started before it ends it.
#include <windows.h>

int main() {
  Sleep(60000);
  return 0;
}
