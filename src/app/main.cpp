#include <cstdio>

int main() {
  std::printf("varnhold %s\n", VARNHOLD_VERSION);
  return 0;
}
