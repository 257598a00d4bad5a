// Text assets: storing text, and reading it from scripts as a string and as bytes.
#include <gtest/gtest.h>

#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Scripting/TextAsset.h"

namespace
{
// Checks text assets from both sides: native code stores the text, filtered or raw, and managed
// probes read it back as a string or as bytes. One helper produces an asset, the other hands its
// managed wrapper to a named probe and returns the probe's string for comparison. Each test
// destroys its own asset, and the last part keeps the wrapper beyond that to see what a script
// then gets.
TextAsset* NewTextAsset()
{
    return static_cast<TextAsset*>(Object::Produce(ClassID::TextAsset, 0, nullptr, kCreateObjectDefault));
}

std::string CallReader(const char* method, TextAsset* asset)
{
    void* arguments[] = {GetOrCreateManagedWrapper(asset)};
    return CallProbeClassString("TextAssetReaders", method, arguments, 1);
}

TEST(TextAsset, SetScriptKeepsValidTextAndStripsInvalidText)
{
    TextAsset* asset = NewTextAsset();
    ASSERT_NE(asset, nullptr);
    struct Case
    {
        std::string text;
        bool raw;
        std::string stored;
    };
    const Case cases[] = {
        {"plain", false, "plain"},
        {"caf\xC3\xA9", false, "caf\xC3\xA9"},
        // Latin-1 text is not UTF-8: only the bytes 0 to 126 stay.
        {"caf\xE9 \x7F!", false, "caf !"},
        {"caf\xE9 \x7F!", true, "caf\xE9 \x7F!"},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case, so that the flag checked below comes from this SetScript call.
        asset->ClearDirty();
        EXPECT_TRUE(asset->SetScript(c.text, c.raw));
        EXPECT_EQ(asset->GetScript(), c.stored);
        EXPECT_TRUE(asset->IsDirty());
    }
    EXPECT_EQ(asset->GetScriptClassName(), "");
    DestroyObjectNow(asset);
}

TEST(TextAsset, ScriptsReadTextUpToNulAndEveryByte)
{
    TextAsset* asset = NewTextAsset();
    // The explicit length keeps the embedded NUL; built from the literal alone, the string would
    // end at "ab".
    asset->SetScriptRaw(std::string("ab\0c", 4));
    EXPECT_EQ(CallReader("Text", asset), "ab");
    EXPECT_EQ(CallReader("Bytes", asset), "97,98,0,99");

    // 0xFF cannot start a UTF-8 sequence, so the string form is empty while the bytes still
    // arrive.
    asset->SetScriptRaw("\xFF\xFEz");
    EXPECT_EQ(CallReader("Text", asset), "");
    EXPECT_EQ(CallReader("Bytes", asset), "255,254,122");

    MonoObject* wrapper = GetOrCreateManagedWrapper(asset);
    // The handle keeps the wrapper alive after its native object is gone. CallReader cannot be
    // used then, as it would start from the destroyed asset's pointer.
    const uint32_t handle = mono_gchandle_new(wrapper, false);
    DestroyObjectNow(asset);
    MonoClass* readers = mono_class_from_name(GetMonoTestRuntime().probeImage, "VorixTests", "TextAssetReaders");
    MonoMethod* method = mono_class_get_method_from_name(readers, "TextOfDestroyed", 1);
    void* arguments[] = {mono_gchandle_get_target(handle)};
    MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, nullptr);
    char* utf8 = mono_string_to_utf8(reinterpret_cast<MonoString*>(result));
    EXPECT_STREQ(utf8, "System.NullReferenceException: ");
    // Mono allocated this copy, so it is released with mono_free.
    mono_free(utf8);
    mono_gchandle_free(handle);
}
} // namespace
