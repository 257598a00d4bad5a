// What the bridge knows of the loaded engine assembly: its image, the layout of the
// managed VorixEngine.Object, and the class-by-ID table that maps every native class ID
// to its managed class and runtime vtable (read by the wrapper creation).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Runtime/Mono/MonoIncludes.h"

class EngineAssembly
{
public:
    // How component searches see a managed class: an engine type is a class of this assembly
    // other than MonoBehaviour and its subclasses, and has the native class ID registered
    // under its name (-1 when none is); every other class is a script type.
    struct ComponentType
    {
        bool engineType = false;
        int32_t classID = -1;
    };

    // Reads the field offsets of VorixEngine.Object and checks the managed value types
    // against their native mirrors. False, with the reasons logged, when the assembly
    // does not match this engine; the assembly is then not bound.
    bool Bind(MonoImage* image);
    void Unbind();

    MonoImage* GetImage() const { return m_Image; }
    MonoClass* GetObjectClass() const { return m_ObjectClass; }
    // Byte offsets inside a managed object, object header included.
    int GetInstanceIDOffset() const { return m_InstanceIDOffset; }
    int GetNativeObjectOffset() const { return m_NativeObjectOffset; }

    // Sizes the table to the largest registered class ID + 1; with an image, each class
    // ID gets VorixEngine.<class name> when that derives from VorixEngine.Object, else
    // the managed class of its nearest ancestor that has one.
    void BuildClassTable(MonoImage* image);
    // Null for IDs outside the table and before the table is built.
    MonoClass* GetClassForClassID(int32_t classID) const;
    MonoVTable* GetVTableForClassID(int32_t classID) const;
    size_t GetClassTableSize() const { return m_Classes.size(); }

    // Remembered per class until the assembly is bound again or the class table rebuilt:
    // scripts search for the same few types every frame, and the answer needs a name look-up.
    ComponentType GetComponentType(MonoClass* klass);

private:
    MonoClass* GetMonoBehaviourClass() const;
    bool IsEngineClass(MonoClass* klass) const;

    MonoImage* m_Image = nullptr;
    MonoClass* m_ObjectClass = nullptr;
    int m_InstanceIDOffset = -1;
    int m_NativeObjectOffset = -1;
    std::vector<MonoClass*> m_Classes;
    std::vector<MonoVTable*> m_VTables;
    std::unordered_map<MonoClass*, ComponentType> m_ComponentTypes;
};

EngineAssembly& GetEngineAssembly();

// Whether klass is base or derives from it (interfaces not counted).
bool IsManagedClassDerivedFrom(MonoClass* klass, MonoClass* base);
