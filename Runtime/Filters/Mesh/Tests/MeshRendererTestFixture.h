// Set-up of the mesh renderer tests: the engine's classes with the render and mesh renderer
// classes, one headless 64 x 64 device for the whole run with a pixel projection, a fresh
// scene per test, and helpers that make quads, materials and renderer objects.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct ScreenPixel
{
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const ScreenPixel& o) const { return r == o.r && g == o.g && b == o.b; }
};

class MeshRendererTest : public ::testing::Test
{
public:
    static constexpr int kSize = 64;

protected:
    void SetUp() override;
    void TearDown() override;

    // A mesh of axis-aligned squares in the z = 0 plane, one submesh per square (x, y, size in
    // pixels), with positions and normals; strips when asked.
    Mesh& NewQuadMesh(const std::vector<Vector3f>& squares, bool strips = false);
    // A material drawing a solid colour, without lighting or depth test.
    Vorix::Material& NewSolidMaterial(const ColorRGBAf& color);
    // An active object with a transform and a mesh renderer drawing the mesh with the materials.
    GameObject& NewRendererObject(Mesh& mesh, const std::vector<Vorix::Material*>& materials,
                                  const Vector3f& position = Vector3f::zero);
    static MeshRenderer& RendererOf(GameObject& gameObject);

    void ClearScreen();
    ScreenPixel ReadPixel(int x, int y);
    std::vector<uint8_t> ReadScreen();
    int DrawCalls() const;

    GfxDevice* gfx = nullptr;
    Vorix::Scene* scene = nullptr;
    std::vector<int32_t> created;
};

// Registers the engine's, render and mesh renderer classes.
void RegisterMeshRendererTestClasses();
