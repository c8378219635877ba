// A program of a library user: the umbrella header and the installed package only.
#include <ztxml/ztxml.h>

#include <iostream>

int main() {
  ZtXMLElement greeting(nullptr, "greeting");
  greeting.setAttribute("to", "world", 0);
  std::cout << ZtXMLio::writeToString(&greeting, ZtXMLio::COMPACT).data() << "\n";
  return 0;
}
