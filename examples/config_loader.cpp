// A configuration loader: fills a ZTConfiguration, reads configuration values
// written as XML with parameter references, and builds their strings.
#include <ztxml/ztxml.h>

#include <iostream>
#include <memory>

#include "example_check.h"

int main() {
  // [configuration]
  ZTConfiguration config;  // locked inside: any thread may read and set it
  config.setParameter("DB.Host", "db1.example.com");
  config.setParameter("DB.Port", "1521");
  config.setParameter("Log.Level:debug", "7");  // a name may hold ':'
  // Operations given no configuration use the global one, if the program sets it.
  GlobalCurrentConfig = &config;
  // [/configuration]

  // [expand]
  const std::unique_ptr<ZtXMLElement> value = ztxml::elementFromString(
      "<CONNECT>$DB.Host\\:$DB.Port (\\$5 a call)<STRING Value='\" \"'/>"
      "<PARAMETER Name='DB.Port' Format='[%s]'/></CONNECT>");
  if (!value) return 1;
  XMLCU::expandParameters(*value);  // "$name" references become PARAMETER elements
  const RWEString connect = XMLCU::constructString(*value, &config, 1);
  const RWEString source = XMLCU::constructString(*value, &config, 0);
  // connect: db1.example.com:1521 ($5 a call) [1521]
  // source:  $DB.Host:$DB.Port ($5 a call) $DB.Port
  // [/expand]
  std::cout << connect << '\n' << source << '\n';
  expect(connect == "db1.example.com:1521 ($5 a call) [1521]", "connect string");
  expect(source == "$DB.Host:$DB.Port ($5 a call) $DB.Port", "source text");

  // [suffix]
  const std::unique_ptr<ZtXMLElement> level =
      ztxml::elementFromString("<LEVEL>$Log.Level:debug / $DB.Port:x</LEVEL>");
  if (!level) return 1;
  XMLCU::expandParameters(*level);
  // The suffix stays part of the name the configuration is asked for ...
  const RWEString levels = XMLCU::constructString(*level, nullptr, 1);  // "7 / "
  // ... and is dropped from the names a program lists to check its settings.
  for (const RWEString& name : ztxml::parameterNames(*level))
    std::cout << "uses " << name << '\n';  // Log.Level, DB.Port
  // [/suffix]
  std::cout << levels << '\n';
  expect(levels == "7 / ", "suffixed names go to the configuration whole");
  const std::vector<RWEString> names = ztxml::parameterNames(*level);
  expect(names.size() == 2 && names[0] == "Log.Level" && names[1] == "DB.Port",
         "names are listed without their suffix");
  GlobalCurrentConfig = nullptr;
  return exitStatus();
}
