/*
 * Checks that storing or loading the default database's OpenGL settings carries their trace flag
 * into OpenGLLib, while any other instance does not. The settings and the switch are program-wide,
 * so the test puts the flag back at its end.
 */
#include "testing/VokTest.h"

#include "core/ByteBuffer.h"
#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"
#include "views/opengl/OpenGLInfo.h"
#include "views/opengl/OpenGLLibrary.h"

namespace {

ByteBuffer OpenGLWritten(OpenGLInfo& info)
{
    ByteBuffer block;
    StoreArchive writer(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    writer.WriteObjectToBuffer(&info, block);
    return block;
}

TEST(OpenGLInfoTest, TheProgramWideSettingsSwitchTracing)
{
    RegisterDatabaseClasses();
    OpenGLInfo* live = VokDatabase::GetDefault()->openGL;
    ASSERT_NE(nullptr, live);
    const int32_t kept = live->glTrace;

    live->glTrace = 1;
    ByteBuffer tracing = OpenGLWritten(*live);       // writing switches too
    EXPECT_EQ(1, OpenGLLib.traceSwitch);
    // Turns the switch off again, so that only reading the saved block can bring it back to 1.
    live->glTrace = 0;
    OpenGLWritten(*live);
    EXPECT_EQ(0, OpenGLLib.traceSwitch);

    StoreArchive reader(StoreArchive::Reading, 1, 0, nullptr, StoreArchive::TextModeDefault);
    ASSERT_TRUE(reader.ReadIntoObjectFromBuffer(live, tracing));
    EXPECT_EQ(1, live->glTrace);
    EXPECT_EQ(1, OpenGLLib.traceSwitch);

    // Another instance leaves the GL layer alone.
    OpenGLInfo other;
    other.glTrace = 0;
    OpenGLWritten(other);
    EXPECT_EQ(1, OpenGLLib.traceSwitch);

    live->glTrace = kept;
    // Writing once more carries the restored flag into the switch too.
    OpenGLWritten(*live);
}

} // namespace
