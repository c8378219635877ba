// The names that documents commonly give their encoding and iconv does not
// know (x-sjis, euc_jp, macroman, ...), as other XML readers and Python's
// codecs take them, mapped to iconv's own name for the same encoding.
#ifndef ZTXML_IO_ZTXMLENCODINGALIASES_P_H
#define ZTXML_IO_ZTXMLENCODINGALIASES_P_H

namespace ztxml {

// iconv's name for the encoding called name, matched in any letter case and
// ignoring '-', '_', '.' and blanks; null when the table holds no such name.
// The result is static. Never throws.
const char* iconvAlias(const char* name);

}  // namespace ztxml

#endif  // ZTXML_IO_ZTXMLENCODINGALIASES_P_H
