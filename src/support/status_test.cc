/*
 * Checks that a Status gives back the kind and text it was made with: the default one is success
 * with an empty message, while errorLine() puts "ERROR: " before a failure's message and a newline
 * after it.
 */
#include "support/status.h"

#include <gtest/gtest.h>

TEST(Status, DefaultIsSuccessWithNoMessage) {
  const Status status;
  EXPECT_TRUE(status.ok());
  EXPECT_EQ(status.kind(), Status::Kind::kOk);
  EXPECT_EQ(status.message(), "");
}

TEST(Status, FailuresKeepTheirKindAndMessage) {
  const Status error = Status::error("Can't read targa header: file too short.");
  EXPECT_FALSE(error.ok());
  EXPECT_EQ(error.kind(), Status::Kind::kError);
  EXPECT_EQ(error.errorLine(), "ERROR: Can't read targa header: file too short.\n");

  const Status memory = Status::noMemory("not enough memory to read image.");
  EXPECT_FALSE(memory.ok());
  EXPECT_EQ(memory.kind(), Status::Kind::kNoMemory);
  EXPECT_EQ(memory.errorLine(), "ERROR: not enough memory to read image.\n");
}
