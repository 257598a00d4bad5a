// Whole-word search of extension lists and loading of the entry points they name.
#include "Platform/Host/GLESExtensions.h"

#include <gtest/gtest.h>

TEST(GLESExtensions, ListSearchMatchesWholeNamesOnly)
{
    const char* list = "GL_OES_framebuffer_object_x GL_EXT_a GL_OES_framebuffer_object GL_EXT_ab";
    struct Case
    {
        const char* name;
        bool found;
    };
    const Case cases[] = {
        {"GL_OES_framebuffer_object", true}, // the first hit is a longer name, the second the name itself
        {"GL_EXT_a", true},
        {"GL_EXT_ab", true},           // last in the list
        {"GL_OES_framebuffer", false}, // only a prefix of listed names
        {"EXT_a", false},              // only a suffix
        {"GL_EXT_a GL_OES_framebuffer_object", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GLESExtensions::IsInList(list, c.name), c.found) << c.name;
    EXPECT_FALSE(GLESExtensions::IsInList(nullptr, "GL_EXT_a"));
    EXPECT_FALSE(GLESExtensions::IsInList("", "GL_EXT_a"));
}

TEST(GLESExtensions, LoadsOnlyTheFunctionsOfListedExtensions)
{
    GLESExtensions ext;
    ext.LoadFromList("GL_EXT_discard_framebuffer GL_OES_framebuffer_object");
    EXPECT_TRUE(ext.hasFramebufferObject);
    EXPECT_NE(ext.glGenFramebuffersOES, nullptr);
    EXPECT_NE(ext.glGenerateMipmapOES, nullptr);
    EXPECT_TRUE(ext.hasDiscardFramebuffer);
    EXPECT_FALSE(ext.hasAppleMultisample);
    EXPECT_EQ(ext.glResolveMultisampleFramebufferAPPLE, nullptr);

    ext.LoadFromList("GL_EXT_discard_framebuffer");
    EXPECT_FALSE(ext.hasFramebufferObject);
    EXPECT_EQ(ext.glGenFramebuffersOES, nullptr);
    EXPECT_EQ(ext.GetList(), "GL_EXT_discard_framebuffer");
}
