// The pipeline classes exist only so that files holding them load: they carry their base's
// fields and nothing else.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/Camera/RenderLayers/Pipeline.h"
#include "Runtime/Camera/RenderLayers/PipelineManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"

#include <gtest/gtest.h>

// A pipeline component and a pipeline manager read back whole from what they write; the
// manager has its slot in the manager table.
TEST(PipelineClasses, ReadBackWithTheirBaseFieldsOnly)
{
    StartEngineForTests(&RegisterPlayerEngineClasses);
    GameObject* holder = CreateGameObject("Holder", {"Pipeline"});
    ASSERT_NE(holder, nullptr);
    auto* pipeline = holder->QueryComponent<Pipeline>();
    ASSERT_NE(pipeline, nullptr);
    EXPECT_EQ(ChildrenOf(FieldTree(*pipeline)), (std::vector<std::string>{"m_GameObject:PPtr<GameObject>:65633"}));
    EXPECT_TRUE(ReadFields(*pipeline, WriteFields(*pipeline)));
    EXPECT_EQ(pipeline->GetGameObjectPtr(), holder);
    DestroyGameObjectWithComponents(holder);

    auto* manager =
        static_cast<PipelineManager*>(Object::Produce(ClassID::PipelineManager, 0, nullptr, kCreateObjectDefault));
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(ChildrenOf(FieldTree(*manager)).empty());
    EXPECT_TRUE(ReadFields(*manager, WriteFields(*manager)));
    EXPECT_EQ(GetManagerContext().m_ManagerClassIDs[ManagerContext::kPipelineManager], ClassID::PipelineManager);
    DestroyObjectNow(manager);
}
