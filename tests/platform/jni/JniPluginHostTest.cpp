/*
 * Checks the bridge that lets native code create Java objects and call their methods, using a real
 * Java VM and a probe class. Each test starts with a fresh host and probe and a log sink that
 * collects error lines, so a failed call can be matched with what it logged. The tests go from
 * method signatures and value conversion, through failures in Java, to text encoding, the release
 * of references and threads. The rule they share is that a failed call returns an empty result,
 * logs one error, leaves no exception pending and does not harm later calls.
 */
#include "platform/DebugLog.h"
#include "platform/jni/JniPluginHost.h"
#include "platform/jni/JniPluginObject.h"
#include "tests/plugins/TestJvm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace nv {
namespace {

using Strings = std::vector<std::string>;

class JniPluginHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before the host is made, so errors during creation are caught too. Only the
        // ERROR level is kept, which lets tests expect an exact number of lines. The sink holds
        // `this`, so TearDown has to remove it before the fixture is destroyed.
        DebugLog::SetSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::ERROR)
                mErrors.emplace_back(line);
        });
        mHost = test::MakeTestHost();
        ASSERT_NE(mHost, nullptr);
        mProbe = mHost->CreateObject("com.norvane.test.SurfaceProbe");
        ASSERT_NE(mProbe, nullptr);
    }
    void TearDown() override { DebugLog::SetSink({}); }

    // No exception may be left pending for the next JNI call.
    void ExpectNothingPending() { EXPECT_FALSE(test::TestEnv()->ExceptionCheck()); }

    // Members are destroyed in reverse order, so the probe goes before the host that made it.
    std::shared_ptr<JniPluginHost> mHost;
    std::unique_ptr<PluginObject> mProbe;
    std::vector<std::string> mErrors;
};

TEST_F(JniPluginHostTest, SignaturesFollowTheArgumentsAndTheResultType)
{
    const PluginValue args[] = { int32_t { 1 }, true, 1.5f, std::string("a"), Strings { "b" } };
    EXPECT_EQ(JniPluginObject::Signature(PluginType::BOOL, args), "(IZFLjava/lang/String;[Ljava/lang/String;)Z");
    EXPECT_EQ(JniPluginObject::Signature(PluginType::STRING_ARRAY, {}), "()[Ljava/lang/String;");
    EXPECT_EQ(JniPluginObject::Signature(PluginType::VOID, {}), "()V");
    const PluginValue none[] = { std::monostate {} };
    // One argument without a Java type leaves the whole signature empty, rather than one with a
    // gap.
    EXPECT_EQ(JniPluginObject::Signature(PluginType::INT, none), std::nullopt);
}

TEST_F(JniPluginHostTest, EveryArgumentAndResultKindCrosses)
{
    // 40 + -42 = -2, so a negative number crosses in both directions.
    EXPECT_EQ(mProbe->CallInt("addInts", { int32_t { 40 }, int32_t { -42 } }), -2);
    EXPECT_EQ(mProbe->CallBool("not", { false }), true);
    EXPECT_EQ(mProbe->CallBool("not", { true }), false);
    EXPECT_EQ(mProbe->CallFloat("half", { 3.0f }), 1.5f);
    EXPECT_EQ(mProbe->CallString("echo", { std::string("band") }), "band");
    // The extra brackets keep the commas inside the braces from being read as further macro
    // arguments.
    EXPECT_EQ(mProbe->CallStringArray("reversed", { Strings { "a", "b", "c" } }), (Strings { "c", "b", "a" }));
    EXPECT_EQ(mProbe->CallString("mixed", { int32_t { 7 }, true, 0.25f, std::string("s"), Strings { "x", "y" } }),
        "7|true|0.25|s|x,y");
    EXPECT_TRUE(mProbe->CallVoid("doNothing"));
    EXPECT_TRUE(mErrors.empty());
}

TEST_F(JniPluginHostTest, NullResultsAreNoneAndAnEmptyArrayIsNot)
{
    // Call tells two cases apart: an empty optional is a failed call, and a monostate inside it is
    // a null from Java. CallString and CallStringArray return nullopt for both, so use Call where
    // the difference matters.
    auto text = mProbe->Call("nullText", PluginType::STRING, {});
    ASSERT_TRUE(text.has_value()) << "a null text is a successful call";
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*text));
    EXPECT_EQ(mProbe->CallString("nullText"), std::nullopt);
    EXPECT_EQ(mProbe->CallStringArray("nullArray"), std::nullopt);
    EXPECT_EQ(mProbe->CallStringArray("emptyArray"), Strings {});
    // A null inside an array becomes an empty string, which keeps the other elements at their
    // positions.
    EXPECT_EQ(mProbe->CallStringArray("withNullElement"), (Strings { "a", "", "c" }));
    EXPECT_TRUE(mErrors.empty());
}

TEST_F(JniPluginHostTest, AJavaExceptionFailsOnlyThatCallAndIsLogged)
{
    struct Case {
        const char* method;
        PluginType type;
        const char* logged;
    };
    const Case cases[] = {
        { "fails", PluginType::INT, "java.lang.IllegalStateException: scripted failure" },
        { "failsText", PluginType::STRING, "java.lang.UnsupportedOperationException: no text" },
        { "failsVoid", PluginType::VOID, "java.lang.RuntimeException: void failure" },
        { "noSuchMethod", PluginType::INT, "java.lang.NoSuchMethodError" },
        // The right name with another signature than the method's.
        { "addInts", PluginType::STRING, "java.lang.NoSuchMethodError" },
    };
    // The calls pass no arguments, so the signature is built from the result type alone. For
    // "addInts" this looks for a method that takes nothing and returns a string, and none is found
    // although the name exists.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        mErrors.clear();
        EXPECT_EQ(mProbe->Call(c.method, c.type, {}), std::nullopt);
        // JNI allows hardly any calls while an exception is pending, so it must be cleared before
        // Call returns.
        ExpectNothingPending();
        ASSERT_EQ(mErrors.size(), 1u);
        EXPECT_NE(mErrors[0].find(c.logged), std::string::npos) << mErrors[0];
        // The message names the class and the method, as the exception text alone would not show
        // which call failed.
        EXPECT_NE(mErrors[0].find(std::string("com.norvane.test.SurfaceProbe.") + c.method), std::string::npos)
            << mErrors[0];
        // The object stays usable.
        EXPECT_EQ(mProbe->CallInt("addInts", { int32_t { 1 }, int32_t { 2 } }), 3);
    }
}

TEST_F(JniPluginHostTest, AnArgumentWithoutJavaTypeFailsTheCallBeforeJava)
{
    EXPECT_EQ(mProbe->CallString("echo", { std::monostate {} }), std::nullopt);
    // The text checked below comes from the bridge itself; an attempted lookup would have logged a
    // NoSuchMethodError instead.
    ASSERT_EQ(mErrors.size(), 1u);
    EXPECT_NE(mErrors[0].find("no Java type"), std::string::npos);
}

TEST_F(JniPluginHostTest, TextCrossesAsUtf8BothWays)
{
    // The two counts come from Java. A wrong conversion that happened to undo itself on the way
    // back would pass the echo check but not these.
    struct Case {
        std::string text;
        int units; // UTF-16 units, as Java counts
        int codePoints;
    };
    // In the third text the two Chinese characters and "ok" are one unit each, and the sleeping
    // face, the thumb and its skin tone are surrogate pairs. That makes 2 + 3 * 2 + 2 = 10 units
    // and 2 + 3 + 2 = 7 code points. The text with a NUL needs its length given, or the string
    // would end after "a".
    const Case cases[] = {
        { "体重計と歩数", 6, 6 },
        { "😀", 2, 1 }, // outside the basic plane: a surrogate pair in Java, four bytes here
        { "睡眠😴👍🏽ok", 10, 7 },
        { std::string("a\0b", 3), 3, 3 }, // modified UTF-8 would write the NUL as two bytes
        { "", 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(mProbe->CallString("echo", { c.text }), c.text);
        EXPECT_EQ(mProbe->CallInt("length", { c.text }), c.units);
        EXPECT_EQ(mProbe->CallInt("codePoints", { c.text }), c.codePoints);
    }
    EXPECT_EQ(mProbe->CallStringArray("reversed", { Strings { "ß", "🎉" } }), (Strings { "🎉", "ß" }));
}

// One bad unit becomes one U+FFFD, whose UTF-8 bytes are EF BF BD, and the letters around it
// survive. The literals are split before "b" because a hex escape would otherwise take that letter
// as another digit.
TEST_F(JniPluginHostTest, BrokenTextBecomesReplacementCharacters)
{
    // Invalid UTF-8 on the way in, an unpaired surrogate on the way out.
    EXPECT_EQ(mProbe->CallString("echo", { std::string("a\xff" "b") }), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(mProbe->CallString("loneSurrogate"), "a\xEF\xBF\xBD" "b");
}

TEST_F(JniPluginHostTest, ObjectsAreMadeWithTheActivityThroughItsSuperclass)
{
    // The probe declares android.app.Activity; the activity is the application's subclass.
    EXPECT_EQ(mProbe->CallBool("hasActivity"), true);
    // The object receives the real activity; the superclass matters only for finding the
    // constructor.
    EXPECT_EQ(mProbe->CallString("activityClass"), "com.norvane.test.TestActivity");
}

TEST_F(JniPluginHostTest, ObjectsThatCannotBeMadeAreNoneAndLogged)
{
    struct Case {
        const char* className;
        const char* logged;
    };
    // The three rows fail at successive stages: finding the class, finding its constructor, and
    // running it.
    const Case cases[] = {
        { "com.norvane.test.Missing", "ClassNotFoundException" },
        { "com.norvane.test.NoActivityConstructor", "no constructor that takes the activity" },
        { "com.norvane.test.ThrowingConstructor", "IllegalArgumentException: no band service" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        mErrors.clear();
        // Failure is a null pointer and not a C++ exception, so callers have to test the result.
        EXPECT_EQ(mHost->CreateObject(c.className), nullptr);
        ExpectNothingPending();
        ASSERT_EQ(mErrors.size(), 1u);
        EXPECT_NE(mErrors[0].find(c.logged), std::string::npos) << mErrors[0];
    }
}

// Native threads never return to Java, so a local reference that is not released keeps its
// object alive; a weak reference on the Java side tells whether it was released.
TEST_F(JniPluginHostTest, EveryReferenceIsReleased)
{
    // The ASSERT makes sure that the call worked, since the check that follows means nothing if no
    // object was created.
    ASSERT_TRUE(mProbe->CallString("freshText").has_value());
    EXPECT_EQ(mProbe->CallBool("watchedCollected"), true) << "text result";
    ASSERT_TRUE(mProbe->CallStringArray("freshArray").has_value());
    EXPECT_EQ(mProbe->CallBool("watchedCollected"), true) << "array result";
    ASSERT_TRUE(mProbe->CallInt("watchArgument", { std::string("argument") }).has_value());
    EXPECT_EQ(mProbe->CallBool("watchedCollected"), true) << "text argument";
    ASSERT_TRUE(mProbe->CallInt("watchArrayArgument", { Strings { "p", "q" } }).has_value());
    EXPECT_EQ(mProbe->CallBool("watchedCollected"), true) << "array argument";

    auto other = mHost->CreateObject("com.norvane.test.SurfaceProbe");
    ASSERT_NE(other, nullptr);
    other->CallVoid("watchSelf");
    // Destroying the native object has to give up its hold on the Java one. The question then goes
    // to mProbe, as `other` can no longer be asked.
    other.reset();
    EXPECT_EQ(mProbe->CallBool("watchedCollected"), true) << "a destroyed plug-in object";
}

TEST_F(JniPluginHostTest, OtherThreadsAreAttachedAndCanCall)
{
    // Four threads with 200 calls each give 800 if all sums are right. A thread without a name
    // sets a value so low that the remaining additions cannot bring it back to 800.
    std::atomic<int> right = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i)
                if (mProbe->CallInt("addInts", { int32_t { t }, int32_t { i } }) == t + i)
                    ++right;
            if (mProbe->CallString("threadName").value_or("").empty())
                right = -100000;
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(right.load(), 800);
    // A thread's objects made on it are usable from another one.
    std::unique_ptr<PluginObject> made;
    // The creating thread has ended before the object is used. Local references are valid only on
    // their own thread, so the object must be held by a global one.
    std::thread([&] { made = mHost->CreateObject("com.norvane.test.SurfaceProbe"); }).join();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->CallFloat("half", { 5.0f }), 2.5f);
    EXPECT_TRUE(mErrors.empty());
}

TEST_F(JniPluginHostTest, AThreadTheBridgeAttachedIsDetachedWhenItEnds)
{
    // Starts at -1 and also falls back to -1 when a call fails, so the check for id >= 0 below
    // catches both.
    std::vector<int> ids(3, -1);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < ids.size(); ++t)
        threads.emplace_back([&, t] { ids[t] = mProbe->CallInt("threadId").value_or(-1); });
    // The attached state is asked for only after the threads have ended, because the detaching
    // happens as a thread finishes.
    for (auto& thread : threads)
        thread.join();
    const int own = mProbe->CallInt("threadId").value_or(-1);
    for (int id : ids) {
        ASSERT_GE(id, 0);
        EXPECT_NE(id, own);
        EXPECT_EQ(mProbe->CallBool("threadAttached", { int32_t { id } }), false) << "thread " << id;
    }
    // The counterpart to the loop above: without it, a probe that always answered false would
    // pass.
    EXPECT_EQ(mProbe->CallBool("threadAttached", { int32_t { own } }), true) << "the probe sees a thread that is attached";
    EXPECT_TRUE(mErrors.empty());
}

} // namespace
} // namespace nv
