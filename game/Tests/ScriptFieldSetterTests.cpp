// Script fields from the content description: each kind of field set on a script instance,
// references to the scene's objects by name, and the description's mistakes refused.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "Runtime/Mono/MonoBehaviour.h"
#include "game/Tests/GameScriptFixture.h"
#include "tools/DataBuilder/ScriptFieldSetter.h"

namespace
{
using Json = nlohmann::json;

class ScriptFieldSetterTest : public GameScriptFixture
{
protected:
    void SetUp() override
    {
        GameScriptFixture::SetUp();
        // The probe answers with three instance IDs in a fixed order: the target, the partner's
        // FieldTarget and the partner's Transform. The reads below must keep that order, or names
        // would lead to the wrong objects.
        std::istringstream ids(Probe("FieldTargetProbes", "Make"));
        int32_t targetID = 0;
        ids >> targetID >> named["partner.FieldTarget"] >> named["partner.Transform"];
        target = dynamic_pptr_cast<MonoBehaviour*>(InstanceIDToObject(targetID));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so Set never dereferences
        // a null target.
        ASSERT_NE(target, nullptr);
    }

    bool Set(const char* fields, std::string& error)
    {
        // Stands in for the description's name lookup, with 0 meaning an unknown name. It ignores
        // the second argument and returns an ID even when the object is of the wrong kind, which
        // lets the partner.FieldTarget case below reach the setter with a real object that is no
        // Transform.
        const ScriptFieldSetter setter([this](const std::string& name, int32_t) {
            const auto found = named.find(name);
            return found != named.end() ? found->second : 0;
        });
        return setter.SetFields(*target, Json::parse(fields), error);
    }

    MonoBehaviour* target = nullptr;
    std::map<std::string, int32_t> named;
};
} // namespace

TEST_F(ScriptFieldSetterTest, EachKindOfFieldIsSetOnTheInstance)
{
    std::string error;
    ASSERT_TRUE(Set(R"({"flag": true, "count": 7, "ratio": 0.25, "label": "reef", "mode": 2,
                        "tint": [0.1, 0.5, 0.9, 1], "steps": [3, 1, 4], "anchor": "partner.Transform",
                        "partners": ["partner.FieldTarget", "partner.FieldTarget"]})",
                    error))
        << error;
    // The values come back in the order they were set. Of the tint only 0.5, its second component,
    // is printed, and the three closing names are the anchor and the two partners.
    EXPECT_EQ(Probe("FieldTargetProbes", "Read"), "1 7 0.25 reef 2 0.5 3,1,4 partner partner partner");
}

// A serializable class is made with its constructor's values and takes the named fields.
TEST_F(ScriptFieldSetterTest, SerializableClassFieldsAreMadeWithTheirNamedFields)
{
    std::string error;
    ASSERT_TRUE(Set(R"({"range": {"high": 5}, "ranges": [{"low": 3}, {"low": 0.5, "high": 0.75}]})", error)) << error;
    // Fields left out keep the constructor's low of 1 and high of 2: {"high": 5} reads back as 1 5
    // and {"low": 3} as 3 2, while the last range names both.
    EXPECT_EQ(Probe("FieldTargetProbes", "ReadRanges"), "1 5 3 2 0.5 0.75");
}

TEST_F(ScriptFieldSetterTest, DescriptionMistakesAreRefusedByName)
{
    struct Case
    {
        const char* fields;
        const char* error;
    };
    // The messages are compared whole, so they must name the exact spot: array elements are
    // counted from zero, which makes "two" in [1, "two"] steps[1].
    const Case cases[] = {
        {R"({"speed": 1})", "the script FieldTarget has no field speed"},
        {R"({"count": "many"})", "the field count cannot take the value \"many\""},
        {R"({"tint": [1, 2]})", "the field tint takes 4 values"},
        {R"({"anchor": "nobody"})",
         "the field anchor names nobody, which the description does not make as a Transform"},
        {R"({"anchor": "partner.FieldTarget"})",
         "the field anchor names partner.FieldTarget, which the description does not make as a Transform"},
        {R"({"steps": [1, "two"]})", "the field steps[1] cannot take the value \"two\""},
        {R"({"range": {"middle": 1}})", "the field range has no field middle"},
        {R"({"range": 4})", "the field range cannot take the value 4"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_FALSE(Set(c.fields, error)) << c.fields;
        EXPECT_EQ(error, c.error) << c.fields;
    }
}
