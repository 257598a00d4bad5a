// 10 000 transforms in a 5-deep hierarchy: move every root, then read every world position,
// against the same math done on plain arrays (local poses, parent indices, world matrices);
// prints the median ratio of the two.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/StaticRegistrations.h"
#include "Runtime/Graphics/Transform.h"

#include <benchmark/benchmark.h>

#include "bench/BenchmarkRatio.h"

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
// Transforms per depth: 80 roots, then about three children per father; 10 000 in all.
constexpr std::array<int, 5> kLevelSizes = {80, 240, 720, 2160, 6800};

// The father of each node in creation order (-1 for the roots); fathers come before children.
std::vector<int> MakeParentIndices()
{
    std::vector<int> parents;
    int levelStart = 0;
    for (size_t level = 0; level < kLevelSizes.size(); ++level)
    {
        const int previousStart = level == 0 ? 0 : levelStart - kLevelSizes[level - 1];
        for (int i = 0; i < kLevelSizes[level]; ++i)
            parents.push_back(level == 0 ? -1 : previousStart + i % kLevelSizes[level - 1]);
        levelStart += kLevelSizes[level];
    }
    return parents;
}

Vector3f LocalPosition(int index)
{
    return Vector3f(static_cast<float>(index % 7) * 0.5f, 1.0f, static_cast<float>(index % 5) * 0.25f);
}

Quaternionf LocalRotation(int index)
{
    return AxisAngleToQuaternion(Vector3f(0, 1, 0), static_cast<float>(index % 11) * 0.1f);
}

Vector3f RootPosition(int root, int64_t frame)
{
    return Vector3f(static_cast<float>(root), static_cast<float>(frame % 100) * 0.01f, 0.0f);
}

void StartEngine()
{
    RunStaticRegistrations();
    RegisterAllClasses();
    InitializeAllClasses();
    GameObject::InitializeMessageIdentifiers();
    GetManagerContext().InitializeClassIDs();
    RunClassInitCallbacks();
    GameObject::InitializeMessageHandlers();
}

// The scene: one active game object with a transform per node.
struct Scene
{
    std::vector<Transform*> transforms;
    std::vector<Transform*> roots;

    Scene()
    {
        const std::vector<int> parents = MakeParentIndices();
        for (size_t i = 0; i < parents.size(); ++i)
        {
            GameObject* gameObject =
                static_cast<GameObject*>(Object::Produce(ClassID::GameObject, 0, nullptr, kCreateObjectDefault));
            Transform* transform =
                static_cast<Transform*>(Object::Produce(ClassID::Transform, 0, nullptr, kCreateObjectDefault));
            transform->Reset();
            gameObject->AddComponentInternal(transform);
            gameObject->Activate();
            if (parents[i] >= 0)
                transform->SetParent(transforms[static_cast<size_t>(parents[i])], false);
            else
                roots.push_back(transform);
            transform->SetLocalPosition(LocalPosition(static_cast<int>(i)));
            transform->SetLocalRotation(LocalRotation(static_cast<int>(i)));
            transforms.push_back(transform);
        }
    }
};

// The baseline's data: the same local poses and fathers in flat arrays.
struct Arrays
{
    std::vector<int> parents = MakeParentIndices();
    std::vector<Vector3f> positions;
    std::vector<Quaternionf> rotations;
    std::vector<Matrix4x4f> world;

    Arrays()
    {
        for (size_t i = 0; i < parents.size(); ++i)
        {
            positions.push_back(LocalPosition(static_cast<int>(i)));
            rotations.push_back(LocalRotation(static_cast<int>(i)));
        }
        world.resize(parents.size());
    }
};

// Moves every root to the frame's place and sums every world position, through the engine.
Vector3f RunHierarchyFrame(Scene& scene, int64_t frame)
{
    for (size_t root = 0; root < scene.roots.size(); ++root)
        scene.roots[root]->SetPosition(RootPosition(static_cast<int>(root), frame));
    Vector3f sum = Vector3f::zero;
    for (Transform* transform : scene.transforms)
        sum = sum + transform->GetPosition();
    return sum;
}

// The same frame on the flat arrays: fathers come first, so one pass computes every world matrix.
Vector3f RunArraysFrame(Arrays& arrays, int64_t frame)
{
    for (size_t root = 0; root < static_cast<size_t>(kLevelSizes[0]); ++root)
        arrays.positions[root] = RootPosition(static_cast<int>(root), frame);
    Vector3f sum = Vector3f::zero;
    for (size_t i = 0; i < arrays.parents.size(); ++i)
    {
        Matrix4x4f local;
        local.SetTRMatrix(arrays.positions[i], arrays.rotations[i]);
        const int parent = arrays.parents[i];
        if (parent < 0)
            arrays.world[i] = local;
        else
            MultiplyMatrices4x4(arrays.world[static_cast<size_t>(parent)], local, arrays.world[i]);
        sum = sum + arrays.world[i].GetPosition();
    }
    return sum;
}

constexpr int kFramesPerRound = 20;

void BM_TransformHierarchyAgainstArrays(benchmark::State& state)
{
    static Scene scene;
    static Arrays arrays;
    int64_t sceneFrame = 0;
    int64_t arraysFrame = 0;
    MeasureAgainstBaseline(
        state, "10 000 transforms, 5 deep, roots moved and every world position read / the same math on plain arrays",
        [&] {
            for (int i = 0; i < kFramesPerRound; ++i)
                benchmark::DoNotOptimize(RunHierarchyFrame(scene, ++sceneFrame));
        },
        [&] {
            for (int i = 0; i < kFramesPerRound; ++i)
                benchmark::DoNotOptimize(RunArraysFrame(arrays, ++arraysFrame));
        });
    state.SetItemsProcessed(state.iterations() * kFramesPerRound * static_cast<int64_t>(scene.transforms.size()));
}
BENCHMARK(BM_TransformHierarchyAgainstArrays)->UseManualTime()->Iterations(31)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    StartEngine();
    return RunBenchmarksAndPrintRatios(argc, argv);
}
