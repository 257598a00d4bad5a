// Render layers in their camera's list: the GUI layer never joins, the others join while enabled
// and active, and a layer enabled again goes last.
#include "Runtime/Camera/FlareLayer.h"
#include "Runtime/Camera/HaloLayer.h"
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Camera/Tests/FlareTestScene.h"

using RenderLayerTest = FlareTestScene;

// Follows one camera's layer list as its layers are disabled and enabled and its game object is
// deactivated and activated. The list is compared in order, so both membership and position count.
TEST_F(RenderLayerTest, TheGUILayerStaysOutOfTheListAndALayerEnabledAgainGoesLast)
{
    GameObject& object = MakeObject("Camera", Vector3f(0, 0, 0), {"Camera", "GUILayer", "FlareLayer", "HaloLayer"});
    Camera& camera = *object.QueryComponent<Camera>();
    auto* gui = object.QueryComponent<GUILayer>();
    auto* flare = object.QueryComponent<FlareLayer>();
    auto* halo = object.QueryComponent<HaloLayer>();
    ASSERT_TRUE(gui != nullptr && flare != nullptr && halo != nullptr);
    using List = std::vector<CameraRenderable*>;
    EXPECT_EQ(camera.GetRenderLayers(), (List{flare, halo}));

    // Joining through the base class would append the GUI layer here; its empty manager overrides
    // leave the list untouched.
    gui->SetEnabled(false);
    gui->SetEnabled(true);
    EXPECT_EQ(camera.GetRenderLayers(), (List{flare, halo}));

    flare->SetEnabled(false);
    EXPECT_EQ(camera.GetRenderLayers(), (List{halo}));
    // Joining appends, so flare, first at creation, now follows halo.
    flare->SetEnabled(true);
    EXPECT_EQ(camera.GetRenderLayers(), (List{halo, flare}));

    object.Deactivate(kNormalDeactivate);
    EXPECT_TRUE(camera.GetRenderLayers().empty());
    object.Activate();
    // Only the count is checked, leaving the order after reactivation open.
    EXPECT_EQ(camera.GetRenderLayers().size(), 2u);
}
