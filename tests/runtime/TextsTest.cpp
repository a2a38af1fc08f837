// A compile-time type text of the same name as one in MechanismTest.cpp, with another text: the
// messages composed from it are this file's own, not the other file's.
#include <gtest/gtest.h>

#include "runtime/Runtime.h"

// At global scope, as the families' stamps give their texts.
TW_TEXT(FileText, "tamrel::TextsText")

namespace {

TEST(Texts, CompileTimeTextsAreEachFilesOwn) {
  // Read through the composed message's address, as a report reads it.
  const char* volatile message = tw::arg::NullMessage<FileText, tw::Form::Ref>::text.data();
  EXPECT_STREQ(message, "tamrel::TextsText & is null");
  EXPECT_STREQ((tw::arg::NullMessage<FileText, tw::Form::NullReturn>::text.data()),
               "Unexpected null return for type tamrel::TextsText");
}

}  // namespace
