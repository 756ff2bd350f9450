// XMLTestSupport.h: reading the code, message and parameters of an exception in the XML handle tests.
#ifndef ZT_TESTS_XMLTESTSUPPORT_H
#define ZT_TESTS_XMLTESTSUPPORT_H

#include "System/RkException.h"
#include "System/RkText.h"

#include <memory>
#include <string>
#include <vector>

/// What a test compares of a framework exception.
struct XmlFault {
    int code = 0;
    std::string catalogue;
    unsigned msg = 0;
    std::vector<std::string> params;
    std::string throwFile;
    unsigned throwLine = 0;
    std::shared_ptr<XmlFault> cause;  ///< the first exception of the chain
};

inline XmlFault XmlFaultOf(const CRkException& e) {
    XmlFault f;
    f.code = e.GetEResult();
    f.throwFile = e.GetThrowSrcFile() ? e.GetThrowSrcFile() : "";
    f.throwLine = e.GetThrowLine();
    if (const CRkException* next = e.GetNext()) f.cause = std::make_shared<XmlFault>(XmlFaultOf(*next));
    const CRkText* text = e.GetText();
    const CRkTextMf* mf = dynamic_cast<const CRkTextMf*>(text);
    if (const CRkTextFm* fm = dynamic_cast<const CRkTextFm*>(text)) {
        mf = dynamic_cast<const CRkTextMf*>(fm->Get(0));
        for (unsigned i = 1; i < fm->GetCount(); ++i) {
            const CRkTextCs* cs = dynamic_cast<const CRkTextCs*>(fm->Get(i));
            f.params.push_back(cs && cs->GetValue() ? cs->GetValue() : "");
        }
    }
    if (mf) {
        f.catalogue = mf->GetMfi() ? mf->GetMfi() : "";
        f.msg = mf->GetMsgId();
    }
    return f;
}

/// Runs `body`, which must throw a CRkException, and returns what it carried.
template <typename F>
XmlFault XmlFaultFrom(F&& body) {
    try {
        body();
    } catch (const CRkException& e) {
        return XmlFaultOf(e);
    }
    XmlFault none;
    none.code = 999;  // nothing was thrown
    return none;
}

#endif
