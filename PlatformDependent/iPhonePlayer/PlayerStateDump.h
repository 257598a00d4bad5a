// The player's state as JSON for tests that drive the real player: every game object of the
// loaded scenes with its place in the hierarchy and the text it shows, and the script fields a
// test names.
#pragma once

#include <string>
#include <vector>

class GameObject;

class PlayerStateDump
{
public:
    // Each entry is "Class.field": the field (of any access) of every script component of that
    // class, found on the class or its bases.
    explicit PlayerStateDump(std::vector<std::string> fields = {});

    // {"frames": N, "gameObjects": [{"instanceID", "name", "path", "active", "position",
    // "rotation" (x, y, z, w), "eulerAngles" (degrees), "fields": {"Class.field": value}}]},
    // the game objects in instance-ID order. Numbers, booleans, strings and enumerations keep
    // their JSON kinds; a structure of numbers (a vector, a colour) is an array; an engine
    // object or any other object is its text, null when null.
    std::string MakeJson(int frames) const;
    // Writes the JSON through a temporary file; false with an error logged.
    bool Write(const std::string& path, int frames) const;

private:
    struct Field
    {
        std::string className;
        std::string fieldName;
    };

    void AppendFields(std::string& out, GameObject& gameObject) const;

    std::vector<Field> m_Fields;
};
