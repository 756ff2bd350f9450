// XML.h: the XML handles of the framework in one include.
#ifndef ZT_SYSTEM_XML_H
#define ZT_SYSTEM_XML_H

#include "System/XMLObject.h"
#include "System/XMLObjectList.h"
#include "System/XMLAttribute.h"
#include "System/XMLElement.h"
#include "System/XMLDocument.h"

#endif
