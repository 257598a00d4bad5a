// Fields set from the content description: numbers, flags, texts, records by order or by
// part, lists, references to named objects and a transform's place in the hierarchy; and
// the description's mistakes refused by name, leaving the object as it was.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"
#include "tools/DataBuilder/JsonFieldSetter.h"

namespace
{
using Json = nlohmann::json;

// Each test gets three newly made objects from SetUp, so what one test sets does not reach the
// next; the engine is started once for the suite.
class JsonFieldSetterTest : public ::testing::Test
{
protected:
    // Runs before the first SetUp, which makes its objects by class ID and so needs the classes
    // registered.
    static void SetUpTestSuite() { StartEngineForTests(&RegisterAllClasses); }

    void SetUp() override
    {
        parent = static_cast<Transform*>(Object::Produce(ClassID::Transform, 0, nullptr, kCreateObjectDefault));
        child = static_cast<Transform*>(Object::Produce(ClassID::Transform, 0, nullptr, kCreateObjectDefault));
        gameObject = static_cast<GameObject*>(Object::Produce(ClassID::GameObject, 0, nullptr, kCreateObjectDefault));
    }

    void TearDown() override
    {
        // The test made these objects through Produce and destroys them itself; gtest calls
        // TearDown after a failed ASSERT as well.
        for (Object* object :
             {static_cast<Object*>(parent), static_cast<Object*>(child), static_cast<Object*>(gameObject)})
            DestroyObjectNow(object);
    }

    bool Set(Object& object, const char* fields, std::string& error)
    {
        // The setter asks this lookup for the instance ID behind a name. One name is known,
        // parent; for others the answer is 0, the ID of no object, which leads to the error about
        // nobody below.
        const JsonFieldSetter setter(
            [this](const std::string& name) { return name == "parent" ? parent->GetInstanceID() : 0; });
        return setter.SetFields(object, Json::parse(fields), error);
    }

    Transform* parent = nullptr;
    Transform* child = nullptr;
    GameObject* gameObject = nullptr;
};
} // namespace

TEST_F(JsonFieldSetterTest, FieldsAreWritten)
{
    std::string error;
    // Four ways to give a value in one call: a list fills x, y and z in order, an object names the
    // parts it sets, a dotted name reaches one part, and a text is looked up as an object's name.
    ASSERT_TRUE(Set(*child,
                    R"({"m_LocalPosition": [1, 2, 3], "m_LocalScale": {"y": 4}, "m_LocalRotation.w": 0.5,
                        "m_Father": "parent"})",
                    error))
        << error;
    EXPECT_EQ(child->GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    // Just y was given, so x and z keep the 1 a new transform starts with.
    EXPECT_EQ(child->GetLocalScale(), Vector3f(1.0f, 4.0f, 1.0f));
    EXPECT_FLOAT_EQ(child->GetLocalRotation().w, 0.5f);
    EXPECT_EQ(child->GetParent(), parent);
    // The father lists the child, so the hierarchy agrees with itself.
    ASSERT_EQ(parent->GetChildrenCount(), 1);
    EXPECT_EQ(&parent->GetChild(0), child);
    // null takes the child out of its father, and the father's own list has to lose it too.
    ASSERT_TRUE(Set(*child, R"({"m_Father": null})", error)) << error;
    EXPECT_EQ(parent->GetChildrenCount(), 0);

    ASSERT_TRUE(Set(*gameObject, R"({"m_Name": "Fish", "m_Layer": 13, "m_IsActive": false})", error)) << error;
    EXPECT_EQ(gameObject->GetName(), std::string("Fish"));
    EXPECT_EQ(gameObject->GetLayer(), 13u);
    EXPECT_FALSE(gameObject->IsActive());
}

TEST_F(JsonFieldSetterTest, DescriptionMistakesAreRefusedByName)
{
    struct Case
    {
        const char* fields;
        const char* error;
    };
    // The last case puts a valid position before the bad scale: a setter that wrote fields as it
    // read them would leave (1, 2, 3) behind and fail the position check.
    const Case cases[] = {
        {R"({"m_Speed": 1})", "a Transform has no field m_Speed"},
        {R"({"m_LocalPosition": [1, 2]})", "the field m_LocalPosition takes 3 values"},
        {R"({"m_LocalPosition": {"q": 1}})", "the field m_LocalPosition has no part q"},
        {R"({"m_LocalPosition.x": "far"})", "the field m_LocalPosition.x is a number"},
        {R"({"m_Father": "nobody"})", "the field m_Father names nobody, which the description does not make"},
        {R"({"m_Children": []})", "the field m_Children cannot be set from the description"},
        {R"({"m_LocalPosition": [1, 2, 3], "m_LocalScale.z": true})", "the field m_LocalScale.z is a number"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_FALSE(Set(*child, c.fields, error)) << c.fields;
        EXPECT_EQ(error, c.error) << c.fields;
        // A refused description changes nothing, not even the fields given before the mistake.
        EXPECT_EQ(child->GetLocalPosition(), Vector3f::zero) << c.fields;
    }
    std::string error;
    // The kind of number is checked apart from its range: 1.5 is no whole number, while -1 is one
    // but lies below the lowest layer.
    EXPECT_FALSE(Set(*gameObject, R"({"m_Layer": 1.5})", error));
    EXPECT_EQ(error, "the field m_Layer is a whole number");
    EXPECT_FALSE(Set(*gameObject, R"({"m_Layer": -1})", error));
    EXPECT_EQ(error, "the field m_Layer is out of range");
}

TEST_F(JsonFieldSetterTest, ListsTakeTheDescriptionsEntries)
{
    TagManager* tags = static_cast<TagManager*>(Object::Produce(ClassID::TagManager, 0, nullptr, kCreateObjectDefault));
    std::string error;
    ASSERT_TRUE(Set(*tags, R"({"tags": ["Fish", "Food", ""], "User Layer 9": "Glass"})", error)) << error;
    EXPECT_EQ(TagToString(TagValueOfName("Food")), "Food");
    EXPECT_EQ(NameToLayer("Glass"), 9);
    // A shorter list drops the stored entries past it.
    ASSERT_TRUE(Set(*tags, R"({"tags": ["Rock", ""]})", error)) << error;
    EXPECT_EQ(GetUserTagNames().front(), "Rock");
    // A dropped tag must look up just like a name that was not there at all; comparing the two
    // keeps the test free of the value used for unknown names.
    EXPECT_EQ(TagValueOfName("Food"), TagValueOfName("No such tag"));
    EXPECT_FALSE(Set(*tags, R"({"tags": "Fish"})", error));
    EXPECT_EQ(error, "the field tags is a list");
    EXPECT_FALSE(Set(*tags, R"({"tags": ["Fish", 3]})", error));
    // The index in the message counts from 0: "Fish" at 0 is accepted and the 3 at 1 is refused.
    EXPECT_EQ(error, "the field tags[1] is a text");
    DestroyObjectNow(tags);
}
