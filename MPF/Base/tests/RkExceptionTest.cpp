// RkExceptionTest.cpp: construction, formatting, copying, chaining and counting of the media exception.
#include "RkFoundation/RkException.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using RK_BASE::RkException;

namespace {

const char* const kModule = RK_MODULE_ID_PREFIX "/MPF/SDK";
// Null pointers typed as the arguments they stand for, so that overloads and
// format checks see what a caller passing a variable would.
const char* const kNoText = nullptr;

void ExpectCleared(const RkException& e) {
  EXPECT_STREQ(e.GetModuleId(), "");
  EXPECT_EQ(e.GetErrorId(), 0);
  EXPECT_STREQ(e.GetMsg(), "");
  EXPECT_EQ(e.GetLineNum(), -1);
  EXPECT_STREQ(e.GetSrcFile(), "");
  EXPECT_EQ(e.GetNext(), nullptr);
}

// Counts the references on e without changing them.
int RefCount(RkException& e) {
  e.AddRef();
  return e.Release();
}

RkException FromList(const char* format, ...) {
  va_list args;
  va_start(args, format);
  RkException e(args, kModule, -22, format);
  va_end(args);
  return e;
}

}  // namespace

TEST(RkExceptionTest, ConstructorsSetTheirPartsAndClearOnANullModuleId) {
  RkException plain(kModule, -16, "object %d of %s", 7, "pipe");
  EXPECT_STREQ(plain.GetModuleId(), kModule);
  EXPECT_EQ(plain.GetErrorId(), -16);
  EXPECT_STREQ(plain.GetMsg(), "object 7 of pipe");
  EXPECT_EQ(plain.GetLineNum(), -1);
  EXPECT_EQ(plain.GetNext(), nullptr);

  EXPECT_STREQ(FromList("%s=%u", "rate", 25u).GetMsg(), "rate=25");

  ExpectCleared(RkException());
  ExpectCleared(RkException(kNoText, -16, "lost"));
  ExpectCleared(RkException(12, "Pipe.cpp", plain, kNoText, -16, "lost"));

  // A null format is an empty message, not a failure.
  RkException noFormat(kModule, -3, kNoText);
  EXPECT_STREQ(noFormat.GetModuleId(), kModule);
  EXPECT_EQ(noFormat.GetErrorId(), -3);
  EXPECT_STREQ(noFormat.GetMsg(), "");
}

TEST(RkExceptionTest, ThrowPointComesOnlyWithTheCauseForms) {
  RkException cause(kModule, -20, "no memory");
  RkException withPoint(42, "/src/Pool.cpp", cause, kModule, -12, "pool %s empty", "A");
  EXPECT_EQ(withPoint.GetLineNum(), 42);
  EXPECT_STREQ(withPoint.GetSrcFile(), "/src/Pool.cpp");
  EXPECT_STREQ(withPoint.GetMsg(), "pool A empty");
  ASSERT_NE(withPoint.GetNext(), nullptr);
  EXPECT_STREQ(withPoint.GetNext()->GetMsg(), "no memory");

  RkException nullFile(42, kNoText, cause, kModule, -12, "x");
  EXPECT_EQ(nullFile.GetLineNum(), 42);
  EXPECT_STREQ(nullFile.GetSrcFile(), "");

  RkException e(kModule, 1, "x");
  EXPECT_EQ(e.SetThrowPoint(9, kNoText), 1);
  EXPECT_EQ(e.GetLineNum(), 9);
  EXPECT_STREQ(e.GetSrcFile(), "");
}

TEST(RkExceptionTest, MutatorsReportNullArguments) {
  RkException e(kModule, -1, "first");
  EXPECT_EQ(e.SetMsg(kNoText), 0);
  EXPECT_STREQ(e.GetMsg(), "");
  EXPECT_EQ(e.SetMsg("%d%%", 50), 1);
  EXPECT_STREQ(e.GetMsg(), "50%");
  EXPECT_EQ(e.SetModuleId(nullptr), 0);
  EXPECT_STREQ(e.GetModuleId(), "");

  // A Set with a null module id clears everything, the chain included.
  RkException cause(kModule, -2, "inner");
  ASSERT_EQ(e.Set(cause, kModule, -5, "outer"), 1);
  EXPECT_EQ(e.Set(kNoText, -5, "again"), 0);
  ExpectCleared(e);
  EXPECT_EQ(e.Set(kModule, -5, kNoText), 1);
  EXPECT_STREQ(e.GetMsg(), "");
}

TEST(RkExceptionTest, MessagesHaveNoLengthLimit) {
  const std::string longText(100000, 'x');
  RkException e(kModule, -1, "[%s]", longText.c_str());
  EXPECT_EQ(std::string(e.GetMsg()), "[" + longText + "]");
}

TEST(RkExceptionTest, CopiesKeepTheTextAndShareTheCause) {
  RkException cause(kModule, -2, "inner");
  RkException e(cause, kModule, -16, "%s", "100%s sure");
  EXPECT_STREQ(e.GetMsg(), "100%s sure");
  RkException* first = e.GetNext();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(RefCount(*first), 1);

  RkException copy(e);
  EXPECT_STREQ(copy.GetMsg(), "100%s sure");
  EXPECT_EQ(copy.GetNext(), first);
  EXPECT_EQ(RefCount(*first), 2);

  RkException* clone = e.Clone();
  ASSERT_NE(clone, nullptr);
  EXPECT_STREQ(clone->GetMsg(), "100%s sure");
  EXPECT_EQ(clone->GetNext(), first);
  EXPECT_EQ(RefCount(*clone), 1);
  EXPECT_EQ(clone->Release(), 0);
  EXPECT_EQ(RefCount(*first), 2);

  // Assignment takes the other's parts but keeps this object's own count.
  RkException assigned(kModule, 0, "old");
  assigned.AddRef();
  assigned = e;
  EXPECT_EQ(assigned.GetNext(), first);
  EXPECT_EQ(RefCount(*first), 3);
  EXPECT_EQ(assigned.Release(), 1);
}

TEST(RkExceptionTest, ChainAppendsAfterTheLastCause) {
  RkException e(kModule, -1, "top");
  ASSERT_EQ(e.Chain(RkException(kModule, -2, "one")), 1);
  ASSERT_EQ(e.Chain(RkException(kModule, -3, "two")), 1);
  ASSERT_EQ(e.Chain(RkException(kModule, -4, "three")), 1);
  std::string order;
  for (const RkException* c = e.GetNext(); c; c = c->GetNext()) order += std::string(c->GetMsg()) + ";";
  EXPECT_EQ(order, "one;two;three;");
  EXPECT_STREQ(e.GetNext()->GetMsg(), "one");

  // The cause's own chain comes along with it.
  RkException outer(kModule, -9, "outer");
  ASSERT_EQ(outer.Chain(e), 1);
  int depth = 0;
  for (const RkException* c = outer.GetNext(); c; c = c->GetNext()) ++depth;
  EXPECT_EQ(depth, 4);
}

TEST(RkExceptionTest, ChainingOntoASharedTailExtendsEveryHolder) {
  RkException e(RkException(kModule, -2, "shared"), kModule, -1, "e");
  RkException copy(e);
  ASSERT_EQ(copy.Chain(RkException(kModule, -3, "added")), 1);
  ASSERT_NE(e.GetNext()->GetNext(), nullptr);
  EXPECT_STREQ(e.GetNext()->GetNext()->GetMsg(), "added");
}

TEST(RkExceptionTest, ChainRefusesALoop) {
  RkException e(RkException(kModule, -2, "cause"), kModule, -1, "e");
  // The clone of e shares e's cause, which is e's tail: appending it would loop.
  EXPECT_EQ(e.Chain(e), 0);
  EXPECT_EQ(e.GetNext()->GetNext(), nullptr);
  RkException* first = e.GetNext();
  EXPECT_EQ(e.Chain(*first), 1);  // the cause alone has no chain: fine
  EXPECT_EQ(RefCount(*first), 1);
}

TEST(RkExceptionTest, IsCaughtAsItselfBeforeTheStandardException) {
  try {
    throw RkException(kModule, -35, "%s", "vector");
  } catch (const RkException& e) {
    EXPECT_EQ(e.GetErrorId(), -35);
  } catch (const std::exception&) {
    ADD_FAILURE() << "caught as std::exception";
  }
  try {
    throw RkException(kModule, -35, "vector");
  } catch (const std::exception& e) {
    // what() is the standard library's own text, never the message.
    EXPECT_STRNE(e.what(), "vector");
  }
}
