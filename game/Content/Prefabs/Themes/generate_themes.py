#!/usr/bin/env python3
"""Writes the tank's themes as content descriptions: one prefab per theme (Prefabs/Themes/<Name>.json),
which the tank places over its normal scenery when the theme is chosen, and their assets
(Prefabs/Themes/ThemeAssets.json: the back walls drawn by Textures/generate_textures.py and the
materials). Run it again after a change; the written files are kept in the repository.

Each theme covers the tank's back wall with its picture's scene and its sand with its own ground,
stands its own props in the default view (x -16 to 16 at the back, -12 to 12 at the front), may
light the tank in its own colour and carries the palette the menu bar's tint drifts through."""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# The back wall sits just in front of the tank's own (z 61.5 to 62.5) and over the whole tank;
# the ground is a thin slab on the sand, whose top is at y 5.
WALL = {"position": [0, 24, 61], "scale": [74, 60, 1]}
GROUND = {"position": [0, 5.05, 35], "scale": [74, 0.2, 54]}


def colour(hex_colour, alpha=1.0):
    return [round(int(hex_colour[i:i + 2], 16) / 255.0, 3) for i in (0, 2, 4)] + [alpha]


def mesh_object(name, mesh, material, position, scale, rotation=None):
    made = {"name": name, "position": position, "scale": scale,
            "components": [{"class": "MeshFilter", "fields": {"m_Mesh": mesh}},
                           {"class": "MeshRenderer", "materials": [material]}]}
    if rotation is not None:
        made["rotation"] = rotation
    return made


class Theme:
    def __init__(self, name, ground, palette, ground_texture=True):
        self.name = name
        self.ground = ground
        # A pale ground is plain: the sand's own colour would show through a tint.
        self.ground_texture = {"texture": "Sand", "scale": [6, 4]} if ground_texture else None
        self.palette = palette
        self.materials = {}
        self.props = []
        self.light = None

    def material(self, role, shader, hex_colour, texture=None):
        name = "Theme %s %s" % (self.name, role)
        made = {"name": name, "class": "Material", "shader": shader, "colors": {"_Color": colour(hex_colour)}}
        if texture is not None:
            made["textures"] = {"_MainTex": texture}
        self.materials[name] = made
        return name

    def add(self, role, mesh, shader, hex_colour, places, texture=None):
        """places: (position, scale[, rotation]) of each copy."""
        material = self.material(role, shader, hex_colour, texture)
        for index, place in enumerate(places):
            self.props.append(mesh_object("%s %s %d" % (self.name, role, index), mesh, material, *place))

    def leaves(self, role, hex_colour, stems):
        """Weed of three crossed leaves per stem: (x, z, height)."""
        places = []
        for x, z, height in stems:
            for turn in (0, 60, 120):
                places.append(([x, 5 + height / 2.0, z], [height * 0.6, height, 1], [0, turn + x * 7, 0]))
        self.add(role, "Panel", "Cutout", hex_colour, places, "PlantPale")

    def prefab(self):
        wall = self.material("Wall", "VertexLit", "ffffff", "ThemeWall" + self.name)
        ground = self.material("Ground", "VertexLit", self.ground, self.ground_texture)
        # The theme brings its own scenery in place of the normal tank's rocks and weed.
        components = [{"script": "TintCycler", "fields": {"palette": [colour(c) for c in self.palette], "blend": 0.0,
                                                          "cycleSpeed": 0.1}},
                      {"script": "ThemeScenery", "fields": {"hiddenObjects": ["Scenery"]}}]
        children = [mesh_object(self.name + " Wall", "Panel", wall, WALL["position"], WALL["scale"]),
                    mesh_object(self.name + " Ground", "Box", ground, GROUND["position"], GROUND["scale"])]
        if self.light is not None:
            children.append({"name": self.name + " Light", "position": [0, 30, 25],
                             "components": [{"class": "Light", "fields": self.light}]})
        return {"name": self.name + " Theme", "position": [0, 0, 0], "components": components,
                "children": children + self.props}


def point_light(hex_colour, intensity, light_range=90):
    return {"m_Type": 2, "m_Color": colour(hex_colour), "m_Intensity": intensity, "m_Range": light_range}


def reef():
    theme = Theme("Reef", "f0dca8", ["ff8a80", "ffb070", "ffd86a", "ff9ac8"])
    theme.add("Coral", "Ball", "VertexLit", "ff6a6a",
              [([-13, 7, 54], [6, 5, 4]), ([-9, 6.5, 50], [4, 3.5, 3]), ([10, 7.5, 55], [7, 6, 4]),
               ([14, 6, 48], [3, 3, 3]), ([-6, 5.8, 30], [2.5, 2, 2])])
    theme.add("Brain Coral", "Ball", "VertexLit", "ffc44a",
              [([-15, 6, 46], [3.5, 2.5, 3]), ([6, 6, 52], [4, 3, 3]), ([9, 5.6, 28], [2, 1.5, 2])])
    theme.add("Fan Coral", "Box", "VertexLit", "d24a9a",
              [([-11, 12, 57], [0.8, 12, 0.8], [0, 0, 20]), ([-11, 12, 57], [0.8, 10, 0.8], [0, 0, -25]),
               ([12, 13, 58], [0.8, 13, 0.8], [0, 0, -15]), ([12, 12, 58], [0.8, 10, 0.8], [0, 0, 30])])
    theme.light = point_light("ffb0a0", 0.5)
    return theme


def night():
    theme = Theme("Night", "3a3a5a", ["4a5ab0", "6a4ab0", "2a3a7a", "8a8ad0"])
    theme.add("Rock", "Rock Mesh", "VertexLit", "50506a",
              [([-12, 5.6, 52], [1.8, 1.6, 1.4], [0, 30, 0]), ([11, 5.4, 55], [1.5, 1.3, 1.2], [0, -20, 0]),
               ([4, 5.2, 30], [0.8, 0.7, 0.8])], "Rock Texture")
    theme.add("Glow", "Ball", "VertexLit", "b0ffff",
              [([-8, 14, 50], [0.8, 0.8, 0.8]), ([5, 20, 52], [0.6, 0.6, 0.6]), ([12, 11, 45], [0.7, 0.7, 0.7]),
               ([-3, 26, 55], [0.5, 0.5, 0.5]), ([-14, 22, 48], [0.6, 0.6, 0.6])])
    theme.leaves("Weed", "3a5a8a", [(-15, 56, 12), (15, 57, 10)])
    return theme


def kelp():
    theme = Theme("Kelp", "b89a64", ["7ad07a", "4ab89a", "a8d060", "60c0a0"])
    theme.leaves("Kelp", "3aa040", [(-14, 58, 36), (-9, 52, 30), (-3, 57, 38), (4, 54, 32), (9, 58, 40),
                                    (14, 52, 28), (-12, 40, 22), (11, 38, 20)])
    theme.add("Rock", "Rock Mesh", "VertexLit", "8a7a5a",
              [([-6, 5.4, 46], [1.2, 1.0, 1.0]), ([7, 5.3, 42], [1.0, 0.9, 0.9], [0, 40, 0])], "Rock Texture")
    return theme


def wreck():
    theme = Theme("Wreck", "807868", ["c08a50", "60a0b0", "a07850", "80b0c0"])
    theme.add("Hull", "Box", "VertexLit", "5a3a20",
              [([-2, 8, 54], [22, 7, 8], [0, 15, 8]), ([-2, 12, 54], [20, 1, 8.5], [0, 15, 8])])
    theme.add("Mast", "Box", "VertexLit", "4a2a14",
              [([1, 22, 54], [1, 24, 1], [0, 0, -12]), ([2, 28, 54], [10, 0.7, 0.7], [0, 15, -10])])
    theme.add("Rock", "Rock Mesh", "VertexLit", "6a6a60",
              [([-14, 5.6, 56], [1.6, 1.4, 1.2], [0, 20, 0]), ([14, 5.4, 57], [1.3, 1.2, 1.1], [0, -40, 0])],
              "Rock Texture")
    theme.add("Plank", "Box", "VertexLit", "7a5a34",
              [([-12, 5.4, 36], [6, 0.5, 1.2], [0, 30, 0]), ([10, 5.4, 32], [5, 0.5, 1.2], [0, -50, 0]),
               ([13, 5.8, 46], [1.6, 1.6, 1.6], [0, 20, 0])])
    return theme


def arctic():
    theme = Theme("Arctic", "e8f2fa", ["a0d0ff", "80c0f0", "c0e0ff", "90d8e8"], ground_texture=False)
    theme.add("Ice Sheet", "Box", "VertexLit", "f0faff", [([0, 45, 35], [74, 3, 54])])
    theme.add("Iceberg", "Box", "VertexLit", "c8e8ff",
              [([-12, 40, 52], [8, 8, 6], [20, 30, 10]), ([9, 41, 48], [6, 6, 5], [-15, 20, 30]),
               ([0, 42, 58], [10, 6, 6], [0, 45, 0])])
    theme.add("Ice Block", "Box", "VertexLit", "d8f0ff",
              [([-13, 7, 52], [5, 4, 4], [0, 25, 0]), ([12, 6.5, 50], [4, 3, 4], [0, -35, 0]),
               ([-5, 6, 34], [2.5, 2, 2.5], [0, 50, 0]), ([7, 6.5, 56], [3, 3, 3], [0, 10, 0])])
    theme.light = point_light("d0f0ff", 0.4)
    return theme


def volcano():
    theme = Theme("Volcano", "3a3030", ["ff5a1a", "ff9a2a", "c83a1a", "ffc040"])
    theme.add("Cone", "Rock Mesh", "VertexLit", "3a2a28",
              [([0, 6, 58], [5, 4, 2.5]), ([-12, 5.6, 50], [1.8, 1.6, 1.4], [0, 30, 0]),
               ([12, 5.5, 52], [1.6, 1.4, 1.2], [0, -30, 0])], "Rock Texture")
    theme.add("Lava", "Ball", "VertexLit", "ff6a1a",
              [([0, 15, 58], [3, 2, 2]), ([-11, 7.8, 49], [1.5, 1, 1.5]), ([11, 7.5, 51], [1.2, 0.8, 1.2]),
               ([-4, 5.5, 32], [1.2, 0.6, 1.2]), ([6, 5.5, 36], [1.0, 0.5, 1.0])])
    theme.light = point_light("ff6a2a", 0.9)
    return theme


def neon():
    theme = Theme("Neon", "141420", ["ff2a8a", "2affe0", "a040ff", "ffe02a"])
    theme.leaves("Pink Weed", "ff2a8a", [(-13, 56, 20), (2, 58, 24), (12, 50, 16)])
    theme.leaves("Cyan Weed", "2affe0", [(-6, 52, 18), (8, 57, 22), (-14, 40, 12)])
    theme.add("Glow", "Ball", "VertexLit", "ffe02a",
              [([-9, 7, 46], [1, 1, 1]), ([11, 6.5, 40], [0.8, 0.8, 0.8]), ([3, 6, 30], [0.7, 0.7, 0.7])])
    theme.light = point_light("c040ff", 0.8)
    return theme


def candy():
    theme = Theme("Candy", "ffd0e8", ["ffb0d8", "7af0c0", "d0a0ff", "fff080"], ground_texture=False)
    sweets = [("Pink", "ff7ac0", [-12, 14, 54]), ("Mint", "7af0c0", [-4, 18, 57]), ("Lemon", "fff07a", [6, 15, 55]),
              ("Lilac", "c8a0ff", [13, 12, 50])]
    for role, hex_colour, (x, y, z) in sweets:
        theme.add(role + " Lollipop", "Ball", "VertexLit", hex_colour, [([x, y, z], [5, 5, 2])])
        theme.add(role + " Stick", "Box", "VertexLit", "ffffff", [([x, (y + 5) / 2.0, z + 0.5], [0.6, y - 5, 0.6])])
    theme.add("Drop", "Ball", "VertexLit", "ff9ad0",
              [([-8, 6, 36], [2, 2, 2]), ([9, 6, 32], [1.6, 1.6, 1.6]), ([1, 5.8, 44], [1.4, 1.4, 1.4])])
    theme.light = point_light("ffc0e0", 0.4)
    return theme


def main():
    themes = [reef(), night(), kelp(), wreck(), arctic(), volcano(), neon(), candy()]
    assets = [{"name": "PlantPale", "class": "Texture2D", "source": "Textures/PlantPale.png", "format": "RGBA32",
               "wrap": "clamp"}]
    for theme in themes:
        assets.append({"name": "ThemeWall" + theme.name, "class": "Texture2D",
                       "source": "Textures/ThemeWall%s.png" % theme.name, "format": "RGB24", "wrap": "clamp"})
    for theme in themes:
        prefab = theme.prefab()
        assets.extend(theme.materials.values())
        with open(os.path.join(HERE, theme.name + ".json"), "w") as out:
            json.dump(prefab, out, indent=2)
            out.write("\n")
    with open(os.path.join(HERE, "ThemeAssets.json"), "w") as out:
        json.dump({"assets": assets}, out, indent=2)
        out.write("\n")


if __name__ == "__main__":
    main()
