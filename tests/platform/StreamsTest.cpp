/*
 * Covers the position that reads and writes share in a memory stream, and the exceptions a file
 * stream throws when its file cannot be opened or created.
 */
#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{

TEST(MemoryStream, WriteSeekReadAndResize)
{
    TMemoryStream Stream;
    Stream.WriteBuffer("hello", 5);
    EXPECT_EQ(Stream.GetSize(), 5);
    Stream.SetPosition(1);
    char Out[4] = {};
    Stream.ReadBuffer(Out, 3);
    EXPECT_EQ(std::string(Out, 3), "ell");
    // The position is now 4 of 5, so one byte is left; ReadBuffer throws when it cannot deliver
    // the full count.
    EXPECT_THROW(Stream.ReadBuffer(Out, 4), EReadError);
    Stream.SetSize(2);
    EXPECT_EQ(Stream.View(), "he");
    // Shrinking pulls a position beyond the new end back to it.
    EXPECT_EQ(Stream.GetPosition(), 2);
}

TEST(FileStream, OpenErrorsCarryThePath)
{
    TestSupport::TTempDir Dir;
    const std::string Missing = (Dir / "missing.ini").string();
    try
    {
        TFileStream Stream(Missing, TFileStream::fmOpenRead);
        FAIL() << "opened a missing file";
    }
    catch (const EFOpenError &Error)
    {
        EXPECT_EQ(Error.Message(), "Cannot open file " + Missing);
    }
    // A directory counts as an open error as well.
    EXPECT_THROW(TFileStream(Dir.Path().string(), TFileStream::fmOpenRead), EFOpenError);
    // Creating a file does not create its missing parent directory.
    EXPECT_THROW(TFileStream((Dir / "no" / "such").string(), TFileStream::fmCreate), EFCreateError);
}

} // namespace
