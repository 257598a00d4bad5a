/*
 * Checks how a component is looked up on a game object: engine components by class ID alone,
 * script components by class ID and script together. The lookup gives null when no script is
 * passed or when the object has no such script.
 */
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"

#include <gtest/gtest.h>

using QueryComponentOrScriptTest = ScriptSceneFixture;

TEST_F(QueryComponentOrScriptTest, FindsEngineComponentsByClassAndScriptsByTheirClass)
{
    GameObject* gameObject = MakeGameObject("Fish");
    MonoBehaviour* counting = AddScript(*gameObject, "CountingProbe");
    MonoBehaviour* lifecycle = AddScript(*gameObject, "LifecycleProbe");

    EXPECT_EQ(QueryComponentOrScript(*gameObject, ClassID::Transform, nullptr),
              gameObject->FindComponentByClassID(ClassID::Transform));
    // Both scripts share one class ID, so only the script tells them apart. The one added second
    // is asked for first, which a lookup returning just the first script component would fail.
    EXPECT_EQ(QueryComponentOrScript(*gameObject, ClassID::MonoBehaviour, lifecycle->GetScript()), lifecycle);
    EXPECT_EQ(QueryComponentOrScript(*gameObject, ClassID::MonoBehaviour, counting->GetScript()), counting);
    // Without a script there is nothing to match a script component against.
    EXPECT_EQ(QueryComponentOrScript(*gameObject, ClassID::MonoBehaviour, nullptr), nullptr);

    GameObject* other = MakeGameObject("Rock");
    EXPECT_EQ(QueryComponentOrScript(*other, ClassID::MonoBehaviour, lifecycle->GetScript()), nullptr);
}
