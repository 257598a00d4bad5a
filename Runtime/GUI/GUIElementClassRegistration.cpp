// The GUI elements' and render layers' engine classes with their class callbacks.
#include "Runtime/GUI/GUIElementClassRegistration.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Camera/RenderLayers/Pipeline.h"
#include "Runtime/Camera/RenderLayers/PipelineManager.h"
#include "Runtime/GUI/GUIText.h"
#include "Runtime/GUI/GUITexture.h"

// Enters the pipeline, render layer and GUI element classes through one callback registration per
// class, with the general RenderLayer and GUIElement ahead of the concrete GUILayer, GUIText and
// GUITexture; a new element or layer class needs its own line here.
void RegisterGUIElementClasses()
{
    RegisterClassCallbacksOf<Pipeline>();
    RegisterClassCallbacksOf<PipelineManager>();
    RegisterClassCallbacksOf<RenderLayer>();
    RegisterClassCallbacksOf<GUILayer>();
    RegisterClassCallbacksOf<GUIElement>();
    RegisterClassCallbacksOf<GUIText>();
    RegisterClassCallbacksOf<GUITexture>();
}
