// What a mesh tells the one-frame renderers that draw it: they drop their pointer to it
// when it is destroyed.
#pragma once

class MeshIntermediateUser
{
public:
    virtual void OnMeshDeleted() = 0;

protected:
    ~MeshIntermediateUser() = default;
};
