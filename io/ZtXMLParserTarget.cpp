/*
 * Supplies the one body this otherwise pure interface has, its destructor.
 */
#include "ZtXMLParserTarget.h"

ZtXMLParserTarget::~ZtXMLParserTarget() = default;
