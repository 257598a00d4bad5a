#!/usr/bin/env python3
"""Writes the further copies of the ambient things the spawner brings in over the first seconds
("Shell 2.json", ...): each is its base prefab (Shell.json, ...) at a place of its own on the sand,
so no two spawns land on one spot. Run it again after a change to a base prefab; the written
files are kept in the repository."""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# Base prefab and the places of its copies 2, 3, ...
VARIANTS = {
    "Shell": [(6, 5, 36), (-3, 5, 16), (16, 5, 30)],
    "Pebbles": [(-14, 5, 34), (3, 5, 44)],
    "Weed": [(-8, 5, 46), (-19, 5, 28), (22, 5, 40)],
    "Starfish": [(-1, 5, 24), (11, 5, 40)],
}


def main():
    for base, places in VARIANTS.items():
        with open(os.path.join(HERE, base + ".json")) as source:
            prefab = json.load(source)
        for number, place in enumerate(places, start=2):
            prefab["name"] = "%s %d" % (base, number)
            prefab["position"] = [float(v) for v in place]
            with open(os.path.join(HERE, "%s%d.json" % (base, number)), "w") as out:
                json.dump(prefab, out, indent=4)
                out.write("\n")


if __name__ == "__main__":
    main()
