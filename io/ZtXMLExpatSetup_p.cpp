/*
 * Prepares an expat handle for encodings it lacks and words its errors. The handler installed here
 * writes what it learns into the caller's DeclaredEncoding, and expatErrorMessage later takes the
 * refusal from there.
 */
#include "ZtXMLExpatSetup_p.h"

#include "../foundation/ZtEnvironment.h"
#include "../foundation/ZtTraceStatic.h"
#include "XMLEncoding.h"
#include "ZtXMLIconvEncoding_p.h"
#include "ZtXMLParser.h"
#include "ZtXMLWindows0Fold_p.h"

namespace ztxml {

namespace {
const ZtEnvironment TRACE_ENCODING("ZT_TRACE_ENCODING", nullptr);
}  // namespace

void readUnknownEncodings(XML_Parser handle, DeclaredEncoding& encoding) {
  XML_SetUnknownEncodingHandler(
      handle,
      [](void* data, const XML_Char* name, XML_Encoding* info) -> int {
        DeclaredEncoding& found = *static_cast<DeclaredEncoding*>(data);
        if (fillWindows0Encoding(name, info)) {
          found.folding = true;
          return 1;
        }
        // iconvEncoding, and with it refusal, is reached only when the family's map declines the
        // name.
        return XMLEncoding_ZantrelixDefined(data, name, info) ||
               iconvEncoding(name, info, found.refusal, found.declared);
      },
      &encoding);
}

const char* forceEncoding(XML_Parser handle) {
  const char* forced = forcedEncoding();
  if (forced == nullptr) return nullptr;
  if (TRACE_ENCODING.level() != 0) {
    ZtTraceStatic::output("ZtXMLParser::ZtXMLParser()",
                          (RWEString("Using encoding ") + forced).data());
  }
  if (handle != nullptr) XML_SetEncoding(handle, forced);
  return forced;
}

RWEString expatErrorMessage(XML_Parser handle, const char* refusal,
                            const DeclaredEncoding& encoding, XML_Size line) {
  RWEString message;
  const XML_LChar* text = refusal != nullptr ? refusal : XML_ErrorString(XML_GetErrorCode(handle));
  if (text != nullptr) message = text;
  if (!encoding.refusal.empty()) message += " (" + encoding.refusal + ")";
  message += " at line ";
  message.appendFormat(RWEString::formatInt, static_cast<int>(line));
  return message;
}

}  // namespace ztxml
