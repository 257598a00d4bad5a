#!/usr/bin/env python3
"""Writes the tank scene's menus as content descriptions: the menu's own assets
(Menus/MenuAssets.json), the "Menus" game object with its pages (Scenes/Tank/Menus.json) and the
prefabs of the swipe lists' entries (Prefabs/ItemRow.json, Prefabs/ThemeCard.json). Run it
again after a change; the written files are kept in the repository.

Every page is a group of 3D text and collider buttons on layer 11, at its own place far above
the tank; the menu camera on the view rig sees only that layer and draws over the tank camera.
The menu camera is orthographic with a half-height of 10 units, so a page spans x -6.6 to 6.6
on a portrait screen (and more on a landscape one) and y -10 to 10."""
import json
import os

CONTENT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

MENU_LAYER = 11
# The about page's text, drawn only by the camera that clips it to its window.
ABOUT_TEXT_LAYER = 12
PAGE_Y = 1000.0
PAGE_SPACING = 100.0
RIG_Z = -50.0

# Theme pictures in the order of their theme values: the base themes first (value 0 is the
# normal tank), then the extra ones.
BASE_THEMES = ["ThemeLagoon", "ThemeReef", "ThemeNight"]
EXTRA_THEMES = ["ThemeKelp", "ThemeWreck", "ThemeArctic", "ThemeVolcano", "ThemeNeon", "ThemeCandy"]

# The seven catalogue categories: their tab's button code, name and cell of the icon atlas
# (fish, plant, castle, star, rock, shell, light bulb, toy), one cell of its own each.
CATEGORIES = [
    (6, "Decor", 2),
    (3, "Rocks", 4),
    (5, "Stars", 3),
    (7, "Rare", 0),
    (9, "Lights", 6),
    (8, "Shells", 5),
    (4, "Toys", 7),
]
ICON_CELL = 1.0 / 8.0
# The tabs' row on a portrait page: inside the frame, icons and names whole.
TAB_SPACING = 1.75
TAB_LEFT = -3.0 * TAB_SPACING
ICON_FRAMES = [[ICON_CELL * CATEGORIES[c][2], 0.0] for c in range(7)]

FADED_MATERIALS = [
    "Menu Text", "Menu Bold Text", "Menu Panel", "Menu Backdrop", "Menu Button", "Menu Icons", "Menu Item States",
    "Menu Sparkle", "Menu Progress Bar", "Menu Share Preview", "Menu Icon Clock", "Menu Icon Sound",
    "Menu Icon Camera", "Menu Icon Points", "Menu Food Icons",
]


def write(relative, content):
    with open(os.path.join(CONTENT, relative), "w") as out:
        json.dump(content, out, indent=2)
        out.write("\n")


# ---------------------------------------------------------------- building blocks

def deactivate(made):
    """A hidden part is hidden with everything below it: the scripts show it again the same way."""
    made["active"] = False
    for child in made.get("children", []):
        deactivate(child)


def obj(name, position=(0, 0, 0), components=None, children=None, scale=None, active=True, layer=MENU_LAYER):
    made = {"name": name, "layer": layer, "position": [float(v) for v in position]}
    if scale is not None:
        made["scale"] = [float(v) for v in scale]
    made["components"] = components or []
    if children:
        made["children"] = children
    if not active:
        deactivate(made)
    return made


def script(name, fields=None, assembly=None):
    made = {"script": name}
    if assembly:
        made["assembly"] = assembly
    if fields:
        made["fields"] = fields
    return made


def text_components(text, size=0.25, anchor=4, alignment=1, bold=False):
    return [
        {
            "class": "TextMesh",
            "fields": {
                "m_Text": text,
                "m_Font": "SansBold" if bold else "Sans",
                "m_CharacterSize": size,
                "m_Anchor": anchor,
                "m_Alignment": alignment,
                "m_LineSpacing": 1.0,
            },
        },
        {"class": "MeshRenderer", "materials": ["Menu Bold Text" if bold else "Menu Text"]},
    ]


def text(name, words, position, size=0.25, anchor=4, alignment=1, bold=False, active=True, extra=None,
         children=None):
    return obj(name, position, text_components(words, size, anchor, alignment, bold) + (extra or []),
               children=children, active=active)


def panel(name, position, size, material="Menu Panel", extra=None, children=None):
    return obj(name, position,
               [{"class": "MeshFilter", "fields": {"m_Mesh": "Panel"}},
                {"class": "MeshRenderer", "materials": [material]}] + (extra or []),
               scale=(size[0], size[1], 1), children=children)


def button(name, label, code, position, size=(4.0, 1.3), text_size=0.22, children=None, active=True,
           label_name=None):
    """A collider that fires its code when the finger comes up on it, over a plate and a label."""
    return obj(name, position,
               [{"class": "BoxCollider", "fields": {"m_Size": [size[0], size[1], 0.5]}},
                script("MenuButtonCode", {"fireOnPress": 0, "buttonCode": code})],
               children=[panel(name + " Plate", (0, 0, 0.2), size, "Menu Button"),
                         text(label_name or name + " Label", label, (0, 0, 0), text_size)] + (children or []),
               active=active)


def quad(name, position, size, material, uv_origin=(0, 0), uv_size=(1, 1), frames=None, extra=None,
         children=None, active=True):
    """A vertex-coloured quad built at start, centred on its object; with frames it flips
    between cells of its texture."""
    components = [
        {"class": "MeshFilter"},
        {"class": "MeshRenderer", "materials": [material]},
        script("ColoredQuadMeshBuilder", {"uvOrigin": list(uv_origin), "uvSize": list(uv_size), "anchor": 4,
                                          "offset": [0, 0], "size": list(size)}),
    ]
    if frames is not None:
        components.append(script("QuadFrameSelector", {"frames": frames, "frameIndex": 0}))
    return obj(name, position, components + (extra or []), children=children, active=active)


def page(name, number, index, components, children):
    position = (PAGE_SPACING * index, PAGE_Y, 0)
    return obj(name, position, [script("MenuPage", {"pageNumber": number, "shown": False})] + components,
               children=children)


def nine_slice(name, position, size, border, uv_border, material="Menu Panel", children=None):
    """A panel built at start as a nine-slice mesh centred on its object: its corners keep their
    size (border, in page units, showing uv_border of the texture) while the middle stretches."""
    return obj(name, position, [
        {"class": "MeshFilter"},
        {"class": "MeshRenderer", "materials": [material]},
        script("BoxMeshBuilder", {"uvOrigin": [0, 0], "uvSize": [1, 1], "border": list(border),
                                  "uvBorder": list(uv_border), "anchor": 4, "offset": [0, 0], "size": list(size)}),
    ], children=children)


def background(prefix, height=19.4, y=0.0):
    """The page's frame over a dark backdrop that keeps the tank from showing through; the
    frame's rounded corners are those of the panel texture whatever the page's height."""
    return land(nine_slice(prefix + " Background", (0, y, 1.0), (13.0, height), (0.9, 0.9), (0.2, 0.2), children=[
        panel(prefix + " Backdrop", (0, 0, 0.2), (12.2, height - 0.8), "Menu Backdrop")]), (0, y), (LAND_WIDE, 1.0, 1.0))


def title(prefix, words, y=8.8):
    return land(text(prefix + " Title", words, (0, y, 0), 0.3, bold=True), (0, y - 0.1), LAND_TEXT)


def back_button(prefix, label="Back", position=(0, -8.6, 0)):
    return land(button(prefix + " Back", label, 2, position), (0, -8.5), 1.2)


# ---------------------------------------------------------------- landscape layouts

def land(made, position, scale=None):
    """Gives the object its landscape placement: a layout script that moves and scales it
    between its portrait place (as made) and this one whenever the screen's shape changes. The
    scale is a factor of the portrait scale, or the landscape scale itself when it is a tuple."""
    portrait_scale = made.get("scale", [1.0, 1.0, 1.0])
    if scale is None:
        landscape_scale = portrait_scale
    elif isinstance(scale, tuple):
        landscape_scale = [float(v) for v in scale]
    else:
        landscape_scale = [v * scale for v in portrait_scale]
    position = [float(v) for v in position] + [made["position"][2]] * (3 - len(position))
    portrait = {"scale": portrait_scale, "position": made["position"]}
    landscape = {"scale": landscape_scale, "position": position}
    made["components"].append(script("FollowOrbit", {
        "landscapeLayout": landscape, "portraitLayout": portrait,
        "flippedPortraitLayout": portrait, "flippedLandscapeLayout": landscape,
        "currentCode": 0, "landscapeCaptured": True, "portraitCaptured": True,
        "flippedPortraitCaptured": True, "flippedLandscapeCaptured": True,
    }))
    return made


# A landscape screen shows 30 units across the menu camera's 20 of height: the pages spread
# over the width, their frames widened and their text a quarter larger.
LAND_WIDE = 2.2
LAND_TEXT = 1.25


# ---------------------------------------------------------------- the pages

def clock():
    """The tank's clock in the home page's top corner: four digits of the digit atlas, each
    showing the cell its clock writes, and a colon. It pops up each time its page arrives."""
    digits = []
    for name, x in (("Hour Tens", -1.15), ("Hour Units", -0.55), ("Minute Tens", 0.55), ("Minute Units", 1.15)):
        digits.append(panel("Clock " + name, (x, 0, 0), (0.55, 0.8), "Menu Clock Digits", extra=[
            script("AtlasOffset", {"cell": 0, "offsetY": 0.22, "cellWidth": 0.099})]))
    clock = obj("Home Clock", (0, 0, 0), [
        {"class": "Animation", "fields": {"m_Animation": "ClockPop", "m_Animations": ["ClockPop"],
                                          "m_PlayAutomatically": False}},
        script("ClockDigits", {"hourTens": "Clock Hour Tens.AtlasOffset", "hourUnits": "Clock Hour Units.AtlasOffset",
                               "minuteTens": "Clock Minute Tens.AtlasOffset",
                               "minuteUnits": "Clock Minute Units.AtlasOffset"}),
    ], children=digits + [
        text("Clock Colon", ":", (0, 0.05, 0), 0.3),
        panel("Clock Icon", (-2.1, 0, 0), (0.8, 0.8), "Menu Icon Clock"),
        # The digits' dark plate keeps them readable over the light water of some themes.
        panel("Clock Plate", (-0.5, 0, 1.0), (4.6, 1.1), "Menu Backdrop"),
    ])
    # The clock pops by its scale: its corner holds the place of each screen shape.
    return land(obj("Home Clock Corner", (4.6, 9.2, 0), children=[clock]), (12.0, 9.1), LAND_TEXT)


def home_page():
    """Page 1: the tank with the button bar, the unlock announcement, the progress card and the
    clock."""
    bar = [
        # On a landscape screen the bar is one row of buttons along the bottom.
        land(panel("Home Bar", (0, -8.3, 1.0), (13.0, 3.5), extra=[script("MaterialChoice")]), (0, -8.9),
             (29.4, 2.2, 1.0)),
        land(button("Home Items", "Catalogue", 0, (-4.3, -7.5, 0),
                    children=[quad("Home Unlock Blinker", (1.7, 0.45, -0.1), (0.8, 0.8), "Menu Sparkle")]),
             (-12.3, -8.9)),
        land(button("Home Themes", "Themes", 10, (0, -7.5, 0)), (-7.4, -8.9)),
        land(button("Home Feed", "Feed", 12, (-4.3, -9.1, 0)), (-2.5, -8.9)),
        land(button("Home Arrange", "Arrange", 25, (0, -9.1, 0)), (2.5, -8.9)),
        obj("Home Extras Group", (0, 0, 0), children=[
            land(button("Home Extras", "Extras", 1, (4.3, -7.5, 0)), (7.4, -8.9)),
            land(button("Home Link", "Our site", 27, (4.3, -9.1, 0)), (12.3, -8.9)),
        ]),
        # The food the feed button drops, shown while a feeder is in the tank.
        land(quad("Home Tool", (-5.8, -5.6, 0), (0.9, 0.9), "Menu Food Icons", (0, 0), (0.25, 1),
                  frames=[[0.0, 0.0], [0.25, 0.0], [0.5, 0.0]]), (-2.5, -7.1)),
        land(text("Home Arrange Note", "Arrange: drag an item along the sand", (0, -5.6, 0), 0.17, active=False),
             (6.0, -7.1), LAND_TEXT),
        land(text("Home Feed Note", "Feed: tap the tank to drop food", (0, -5.6, 0), 0.17, active=False),
             (6.0, -7.1), LAND_TEXT),
    ]
    announcement = land(obj("Unlock Announcement", (0, 7.6, 0), [
        script("UnlockAnnouncement", {
            "firstLabel": "Unlock First Name", "secondLabel": "Unlock Second Name",
            "firstIcon": "Unlock First Icon", "secondIcon": "Unlock Second Icon", "moreMarker": "Unlock More",
            "firstFade": 1.0, "secondFade": 1.0, "moreFade": 1.0,
        }),
        # Chimes each time the announcement shows.
        {"class": "AudioSource", "fields": {"m_audioClip": "Chime", "m_PlayOnAwake": True, "m_Volume": 0.8}},
    ], children=[
        panel("Unlock Announcement Panel", (0, -0.6, 1.0), (12.0, 3.6)),
        text("Unlock Heading", "New in the catalogue", (0, 0.6, 0), 0.22, bold=True),
        quad("Unlock First Icon", (-4.6, -0.3, 0), (0.9, 0.9), "Menu Icons", (0, 0), (ICON_CELL, 1), ICON_FRAMES),
        text("Unlock First Name", "", (-3.9, -0.3, 0), 0.2, anchor=3, alignment=0),
        quad("Unlock Second Icon", (-4.6, -1.3, 0), (0.9, 0.9), "Menu Icons", (0, 0), (ICON_CELL, 1), ICON_FRAMES),
        text("Unlock Second Name", "", (-3.9, -1.3, 0), 0.2, anchor=3, alignment=0),
        text("Unlock More", "and more ...", (4.2, -1.3, 0), 0.17),
    ], active=False), (-7.9, 6.6), 1.1)
    card = land(obj("Unlock Card", (0, 3.6, 0), [
        script("UnlockCard", {
            "categoryIcon": "Card Icon", "soonBucket": "Card Soon", "laterBucket": "Card Later",
            "farBucket": "Card Far", "bar": "Card Bar", "pointsLabel": "Card Points", "fill": 0.0,
            "targetFill": 0.0, "delay": 0.0,
            "fade": 1.0,
        })], children=[
        panel("Card Panel", (0, -0.4, 1.0), (12.0, 3.0)),
        text("Card Heading", "Next unlock", (0, 0.6, 0), 0.22, bold=True),
        quad("Card Icon", (-4.8, -0.4, 0), (0.9, 0.9), "Menu Icons", (0, 0), (ICON_CELL, 1), ICON_FRAMES),
        panel("Card Bar", (0.6, -0.4, 0.5), (8.6, 0.6), "Menu Progress Bar"),
        text("Card Points", "{0} more point{1}", (0.6, -0.4, 0), 0.16),
        text("Card Soon", "Coming up soon!", (0, -1.3, 0), 0.17, active=False),
        text("Card Later", "A little more feeding", (0, -1.3, 0), 0.17, active=False),
        text("Card Far", "A long way to go", (0, -1.3, 0), 0.17, active=False),
    ], active=False), (7.9, 6.5), 1.1)
    catalogue = script("CataloguePage", {
        "catalogueButton": "Home Items", "unlockBlinker": "Home Unlock Blinker", "arrangeButton": "Home Arrange",
        "earlyProgressButton": "Home Themes", "toolButton": "Home Tool", "barExtra": "Home Extras Group",
        "arrangeIndicator": "Home Arrange Note", "feedIndicator": "Home Feed Note",
        "announcement": "Unlock Announcement", "progressCard": "Unlock Card", "page": "Home Page",
        "cardPending": False,
    })
    return page("Home Page", 1, 0, [catalogue], bar + [announcement, card, clock()])


def items_page():
    """Page 2: the catalogue: seven category tabs, the unlocked items of the chosen one as rows,
    the tank's name with the points and what unlocks next."""
    tabs = []
    for category, (code, name, cell) in enumerate(CATEGORIES):
        x = TAB_LEFT + TAB_SPACING * category
        # On a landscape screen the tabs stand in two rows left of the list.
        row, column = divmod(category, 4)
        tabs.append(land(obj("Items Tab %d" % category, (x, 6.9, 0), [
            {"class": "MeshFilter"},
            {"class": "MeshRenderer", "materials": ["Menu Icons"]},
            script("ColoredQuadMeshBuilder", {"uvOrigin": [ICON_CELL * cell, 0], "uvSize": [ICON_CELL, 1], "anchor": 4,
                                              "offset": [0, 0], "size": [1.4, 1.4]}),
            {"class": "BoxCollider", "fields": {"m_Size": [TAB_SPACING, 2.2, 0.5]}},
            script("MenuButtonCode", {"fireOnPress": 0, "buttonCode": code}),
        ], children=[
            text("Items Tab Name %d" % category, name, (0, -1.1, 0), 0.14),
            quad("Items Tab Blink %d" % category, (0.6, 0.6, -0.1), (0.7, 0.7), "Menu Sparkle"),
        ]), (-12.6 + 2.6 * column, 5.4 - 3.4 * row), LAND_TEXT))
    rows = land(obj("Item List", (0, 0.6, 0), [
        {"class": "BoxCollider", "fields": {"m_Size": [12.0, 8.5, 0.5]}},
        script("ItemScrollList", {"entryPrefab": "Item Row", "contentRoot": "Item Rows", "listCamera": "Menu Camera",
                                  "spacing": 1.6, "page": "Items Page"}),
    ], children=[obj("Item Rows", (0, 3.3, 0))]), (6.3, 1.4), 1.15)
    panel_script = script("ItemListPanel", {
        "nameLabel": "Items Name", "nextLabel": "Items Next", "nextIcon": "Items Next Icon",
        "itemList": "Item List", "tabs": ["Items Tab %d" % c for c in range(7)],
        "blinkQuads": ["Items Tab Blink %d" % c for c in range(7)], "page": "Items Page",
    })
    children = [
        background("Items"),
        land(text("Items Name", "{0} - Points: {1}", (-0.9, 8.9, 0), 0.24, bold=True), (-5.0, 8.8), LAND_TEXT),
        land(button("Items Rename", "Rename", 24, (4.8, 8.9, 0), size=(2.6, 1.0), text_size=0.18), (11.0, 8.8),
             LAND_TEXT),
    ] + tabs + [
        rows,
        land(quad("Items Next Icon", (-5.3, -5.6, 0), (0.9, 0.9), "Menu Icons", (0, 0), (ICON_CELL, 1), ICON_FRAMES),
             (-13.0, -2.6), LAND_TEXT),
        land(text("Items Next", "Points to the next item: {0}", (-4.6, -5.6, 0), 0.17, anchor=3, alignment=0),
             (-12.2, -2.6), LAND_TEXT),
        back_button("Items", "Done"),
    ]
    return page("Items Page", 2, 2, [panel_script], children)


def item_row_prefab():
    return obj("Item Row", (0, 0, 0), [
        {"class": "BoxCollider", "fields": {"m_Size": [11.0, 1.4, 0.5]}},
        script("ItemEntry", {"stateFrame": "Row State", "label": "Row Label", "itemId": 0}),
    ], children=[
        panel("Row Plate", (0, 0, 0.3), (11.0, 1.4), "Menu Panel"),
        quad("Row State", (-4.7, 0, 0), (1.0, 1.0), "Menu Item States", (0, 0), (0.5, 1), [[0.0, 0.0], [0.5, 0.0]]),
        text("Row Label", "", (-3.8, 0, 0), 0.22, anchor=3, alignment=0),
    ])


def theme_page():
    """Page 4: the themes in a carousel; apply the snapped one or see the points it needs."""
    carousel = land(obj("Theme Carousel", (0, 2.0, 0), [
        {"class": "BoxCollider", "fields": {"m_Size": [13.0, 6.0, 0.5]}},
        script("ThemeCarousel", {"entryPrefab": "Theme Card", "contentRoot": "Theme Cards", "listCamera": "Menu Camera",
                                 "spacing": 4.4, "page": "Theme Page"}),
    ], children=[obj("Theme Cards", (0, 0, 0))]), (0, 1.4), 1.35)
    locked = land(obj("Theme Locked", (0, -4.2, 0), children=[
        panel("Theme Locked Panel", (0, 0, 0.3), (9.0, 1.3)),
        text("Theme Locked Text", "This theme needs {0}", (0, 0, 0), 0.2),
    ]), (0, -5.2), LAND_TEXT)
    chooser = script("ThemeChooser", {"applyButton": "Theme Apply", "lockedInfo": "Theme Locked",
                                      "carousel": "Theme Carousel", "page": "Theme Page"})
    children = [
        background("Theme"),
        title("Theme", "Choose a theme"),
        land(text("Theme Hint", "Swipe the pictures, then apply", (0, 7.5, 0), 0.17), (0, 7.2), LAND_TEXT),
        carousel,
        land(button("Theme Apply", "Apply theme", 13, (0, -4.2, 0), size=(5.0, 1.3), active=False), (0, -5.2),
             LAND_TEXT),
        locked,
        back_button("Theme"),
    ]
    return page("Theme Page", 4, 4, [chooser], children)


def theme_card_prefab():
    return obj("Theme Card", (0, 0, 0), [script("PictureEntry", {"picture": "Card Picture", "value": 0})],
               children=[panel("Card Picture", (0, 0, 0), (5.0, 5.0), "Menu Theme Card")])


def welcome():
    """The first launch's welcome: hidden in the scene, it is shown by the tips page only while
    the welcome is not done, and its showing starts its clip. The clip's events keep the
    tap-block notice up while the welcome's tips follow one another, pay the early reward (a
    point, tip 2), ask for tip 5, and end with the welcome's reward (a point, tip 4), which
    marks the welcome done and so hides it."""
    welcome_line = text("Tips Welcome", "Welcome to Fennoway!", (0, 0, 0), 0.3, bold=True, active=False, extra=[
        {"class": "Animation", "fields": {"m_Animation": "WelcomeTips", "m_Animations": ["WelcomeTips"],
                                          "m_PlayAutomatically": True}},
        script("DisplayFlagMessages"),
        script("TipRewardTwo"),
        script("TipFive"),
        script("TipRewardFour"),
    ])
    # The clip pops the line by its scale: its place holds the layout of each screen shape.
    return land(obj("Tips Welcome Place", (0, 8.9, 0), children=[welcome_line]), (0, 8.8), LAND_TEXT)


def tips_page():
    """Page 9: the tank with a tip, the welcome or welcome-back line and the launch message."""
    ticker = script("FactTicker", {
        "tipText": "Tip Text", "firstRunObject": "Tips Welcome", "laterObject": "Tips Welcome Back",
        "tipAssets": ["Tip1", "Tip2", "Tip3", "Tip4", "Tip5"],
        "shortAbsenceLines": [
            "Back already? Your fish barely noticed you were gone.",
            "Welcome back! The fish kept your place warm.",
        ],
        "longAbsenceLines": [
            "You were away for days! Your fish look pale and hungry: feed them to bring their colour back.",
            "A long time away. Drop some food and your fish will perk up again.",
        ],
        "tapBlockObject": "Tips Tap Block", "page": "Tips Page",
    })
    children = [
        welcome(),
        # One of the two lines is always up: a dark plate behind them reads over any theme's water.
        land(panel("Tips Title Plate", (0, 8.9, 1.0), (11.6, 1.2), "Menu Backdrop"), (0, 8.8), LAND_TEXT),
        land(text("Tips Welcome Back", "Welcome back to your tank", (0, 8.9, 0), 0.3, bold=True, active=False),
             (0, 8.8), LAND_TEXT),
        land(text("Tip Text", "", (0, 6.4, 0), 0.17, children=[panel("Tip Panel", (0, 0, 1.0), (13.0, 3.6))]),
             (0, 5.6), 1.3),
        # The notice and the launch message stand on a dark strip of their own, readable over
        # the sand and the props of any theme.
        land(obj("Tips Notes", (0, -5.25, 0), children=[
            panel("Tips Notes Panel", (0, 0, 1.0), (12.6, 3.0), "Menu Backdrop"),
            text("Tips Tap Block", "More welcome tips follow in a moment", (0, 0.85, 0), 0.15, active=False),
            text("Tips Launch Message", "", (0, -0.45, 0), 0.15, extra=[script("LaunchMessageLabel")]),
        ]), (0, -5.0), LAND_TEXT),
        land(button("Tips Catalogue", "Catalogue", 0, (-3.3, -8.6, 0), size=(4.6, 1.3)), (-8.0, -8.5), 1.2),
        land(button("Tips Close", "To the tank", 2, (3.3, -8.6, 0), size=(4.6, 1.3)), (8.0, -8.5), 1.2),
    ]
    return page("Tips Page", 9, 1, [ticker], children)


def extras_page():
    """Page 3: settings, the about page, sharing, the web pages and page 12."""
    children = [
        background("Extras"),
        title("Extras", "Extras"),
        land(button("Extras Settings", "Settings", 16, (0, 5.6, 0), size=(7.0, 1.4)), (-7.0, 4.6), LAND_TEXT),
        land(button("Extras About", "About Fennoway", 17, (0, 3.6, 0), size=(7.0, 1.4)), (7.0, 4.6), LAND_TEXT),
        land(button("Extras Share", "Share your tank", 20, (0, 1.6, 0), size=(7.0, 1.4)), (-7.0, 1.2), LAND_TEXT),
        land(button("Extras Support", "Support", 15, (0, -0.4, 0), size=(7.0, 1.4)), (7.0, 1.2), LAND_TEXT),
        land(button("Extras News", "News", 18, (0, -2.4, 0), size=(7.0, 1.4)), (-7.0, -2.2), LAND_TEXT),
        land(button("Extras More", "More", 19, (0, -4.4, 0), size=(7.0, 1.4)), (7.0, -2.2), LAND_TEXT),
        back_button("Extras"),
    ]
    return page("Extras Page", 3, 3, [], children)


def settings_page():
    """Page 6: the clock form, the sound switch and the camera mode, each a button showing its
    state."""
    panel_script = script("SettingsPanel", {"clockLabel": "Settings Clock Label", "soundLabel": "Settings Sound Label",
                                            "cameraLabel": "Settings Camera Label"})
    rows = []
    for y, code, kind, icon in ((4.6, 21, "Clock", "Menu Icon Clock"), (2.2, 22, "Sound", "Menu Icon Sound"),
                                (-0.2, 23, "Camera", "Menu Icon Camera")):
        rows.append(land(button("Settings " + kind, "", code, (0.7, y, 0), size=(10.0, 1.6), text_size=0.2,
                                label_name="Settings %s Label" % kind,
                                children=[panel("Settings %s Icon" % kind, (-5.8, 0, 0.1), (1.2, 1.2), icon)]),
                         (0.9, y * 1.25 - 1.4), LAND_TEXT))
    children = [background("Settings"), title("Settings", "Settings"),
                land(text("Settings Hint", "Tap a setting to change it", (0, 7.3, 0), 0.17), (0, 7.1), LAND_TEXT)] + \
               rows + \
               [back_button("Settings")]
    return page("Settings Page", 6, 5, [panel_script], children)


def about_page():
    """Page 7: a block of text the finger scrolls, and the link to the game's site. The text is
    drawn by the about camera only, which clips it to the scroller's window."""
    credits = "\n".join([
        "Fennoway",
        "",
        "A fish tank that lives on",
        "while you are away.",
        "",
        "Feed your fish, earn points",
        "and fill the tank with the",
        "decorations you unlock.",
        "",
        "Made with the Vorix engine.",
        "Fonts: DejaVu.",
        "",
        "Thank you for playing!",
    ])
    scroller = obj("About Scroller", (0, 0.5, 0), [
        {"class": "BoxCollider", "fields": {"m_Size": [12.0, 12.0, 0.5]}},
        script("ScrollingText", {"contentRoot": "About Text", "listCamera": "Menu Camera", "scrollRange": 6.0,
                                 "autoMode": False, "spacing": 0.0}),
    ], children=[obj("About Text", (0, 5.5, 0), text_components(credits, 0.2, anchor=1), layer=ABOUT_TEXT_LAYER)])
    link = land(text("About Link", "www.fennoway.example", (0, -6.4, 0), 0.2, extra=[
        {"class": "BoxCollider", "fields": {"m_Size": [8.0, 1.2, 0.5]}},
        script("LinkButton", assembly="Assembly-VorixScript.dll"),
    ]), (0, -6.6), LAND_TEXT)
    children = [background("About"), title("About", "About"), land(scroller, (0, -0.4), LAND_TEXT), link,
                back_button("About")]
    return page("About Page", 7, 6, [], children)


def share_page():
    """Page 11: a picture of the tank from the share camera, sent by mail where the device can."""
    preview = land(panel("Share Preview", (0, 2.4, 0.5), (8.0, 8.0), "Menu Share Preview",
                         extra=[script("VisibilityRelay")]), (-6.0, 0.6), (11.0, 11.0, 1.0))
    children = [
        background("Share"),
        title("Share", "Share your tank"),
        preview,
        land(text("Share Note", "Send this picture to a friend", (0, -2.6, 0), 0.17), (7.0, 2.0), LAND_TEXT),
        land(button("Share Mail", "Send by mail", 26, (0, -4.6, 0), size=(6.0, 1.4)), (7.0, -0.6), LAND_TEXT),
        back_button("Share"),
    ]
    return page("Share Page", 11, 7, [script("MailButton", {"mailButtonObject": "Share Mail"})], children)


def more_page():
    """Page 12: start the tank again (through the reload page), more games and the site."""
    children = [
        background("More"),
        title("More", "More"),
        land(button("More Restart", "Start the tank again", 28, (0, 4.6, 0), size=(8.0, 1.4)), (0, 4.4), LAND_TEXT),
        land(button("More Games", "More games", 29, (0, 2.6, 0), size=(8.0, 1.4)), (0, 1.5), LAND_TEXT),
        land(button("More Site", "Our site", 27, (0, 0.6, 0), size=(8.0, 1.4)), (0, -1.4), LAND_TEXT),
        back_button("More"),
    ]
    return page("More Page", 12, 9, [], children)


def reload_page():
    """Page 10: shown while the scene is loaded again (and at the start of the scene)."""
    children = [land(text("Reload Text", "Filling the tank ...", (0, 0, 0), 0.3, bold=True), (0, 0), LAND_TEXT)]
    return page("Reload Page", 10, 8, [], children)


# ---------------------------------------------------------------- the rig, the sounds, the toggles

def view_rig():
    camera = obj("Menu Camera", (0, 0, 0), [{
        "class": "Camera",
        "fields": {
            "m_ClearFlags": 3,
            "m_BackGroundColor": [0, 0, 0, 0],
            "near clip plane": 1.0,
            "far clip plane": 100.0,
            "field of view": 60.0,
            "orthographic": True,
            "orthographic size": 10.0,
            "m_Depth": 1.0,
            "m_CullingMask": {"m_Bits": 1 << MENU_LAYER},
        },
    }])
    # The window of the about page's scroller, y -5.5 to 6.5 of the page, as a strip of the
    # screen: the about camera sees only that strip at the menu camera's scale.
    window_bottom, window_top = -5.5, 6.5
    about_camera = obj("About Camera", (0, (window_bottom + window_top) / 2.0, 0), [{
        "class": "Camera",
        "fields": {
            "m_ClearFlags": 3,
            "m_BackGroundColor": [0, 0, 0, 0],
            "m_NormalizedViewPortRect": [0, (window_bottom + 10.0) / 20.0, 1, (window_top - window_bottom) / 20.0],
            "near clip plane": 1.0,
            "far clip plane": 100.0,
            "field of view": 60.0,
            "orthographic": True,
            "orthographic size": (window_top - window_bottom) / 2.0,
            "m_Depth": 2.0,
            "m_CullingMask": {"m_Bits": 1 << ABOUT_TEXT_LAYER},
        },
    }])
    # The points pop-up goes with the view, so it shows over whichever page is current.
    bonus = obj("Bonus Popup", (0, 1.0, -RIG_Z), text_components("+{0} point{1}!", 0.32, bold=True) + [
        {"class": "Animation", "fields": {"m_Animation": "BonusPop", "m_Animations": ["BonusPop"],
                                          "m_PlayAutomatically": False}},
        script("BonusPopup", {"label": "Bonus Popup", "pollCounter": 0}),
    ], scale=(0, 0, 0))
    return obj("Menu View Rig", (0, PAGE_Y, RIG_Z), children=[camera, about_camera, bonus, keyboard_cover()])


def keyboard_cover():
    """The on-screen keyboard's area and its text field with the text as typed, in front of
    every page; its script lays it out from the keyboard's area while the keyboard is open."""
    rows = "\n".join(["Q  W  E  R  T  Y  U  I  O  P", "A  S  D  F  G  H  J  K  L", "Z  X  C  V  B  N  M",
                       "space       return"])
    return obj("Keyboard Cover", (0, 0, -RIG_Z - 2.0), [
        script("KeyboardCover", {"menu": "Menus", "menuCamera": "Menu Camera", "keys": "Keyboard Keys",
                                 "keyRows": "Keyboard Key Rows", "fieldBar": "Keyboard Field Bar",
                                 "fieldPlate": "Keyboard Field", "fieldText": "Keyboard Field Text",
                                 "shown": False}),
    ], children=[
        panel("Keyboard Keys", (0, -5.5, 0.3), (14.0, 9.0), "Menu Keyboard"),
        text("Keyboard Key Rows", rows, (0, -5.5, 0), 0.26, extra=[]),
        panel("Keyboard Field Bar", (0, 0, 0.3), (14.0, 2.0), "Menu Keyboard Bar"),
        panel("Keyboard Field", (0, 0, 0.2), (13.0, 1.4), "Menu Keyboard Field"),
        obj("Keyboard Field Text", (-6.0, 0, 0), text_components("", 0.3, anchor=3, alignment=0)[:1] + [
            {"class": "MeshRenderer", "materials": ["Menu Field Text"]}]),
    ])


def share_camera():
    """Keeps the share texture filled with the tank while the share page's picture is seen."""
    return obj("Share Camera", (0, 20.5, -150), [{
        "class": "Camera",
        "fields": {
            "m_Enabled": False,
            "m_ClearFlags": 2,
            "m_BackGroundColor": [0.04, 0.12, 0.25, 1],
            "near clip plane": 1.0,
            "far clip plane": 400.0,
            "field of view": 14.6,
            "m_Depth": -1.0,
            "m_CullingMask": {"m_Bits": 0xFFFFFFFF & ~(1 << MENU_LAYER)},
            "m_TargetTexture": "ShareTexture",
        },
    }], layer=0)


def menu_click():
    """Plays when the menu's way out switches it on (a page change), and is switched off again
    on the way in."""
    return obj("Menu Click", (0, 0, 0), [
        {"class": "AudioSource", "fields": {"m_Enabled": False, "m_audioClip": "Click", "m_PlayOnAwake": True,
                                            "m_Volume": 0.8}},
    ], layer=0)


def menu_music():
    return obj("Menu Music", (0, 0, 0), [
        {"class": "AudioSource", "fields": {"m_audioClip": "TankMusic", "m_PlayOnAwake": True, "Loop": True,
                                            "m_Volume": 0.6}},
        script("AudioMuteToggle"),
    ], layer=0)


def neon_sparkles():
    """Sparkles drifting through the tank, only in the neon theme."""
    return obj("Neon Sparkles", (0, 22, 35), [
        {"class": "EllipsoidParticleEmitter", "fields": {
            "m_Emit": True, "minSize": 0.8, "maxSize": 1.6, "minEnergy": 2.0, "maxEnergy": 4.0,
            "minEmission": 6, "maxEmission": 12, "rndVelocity": [1.0, 1.0, 1.0], "m_Ellipsoid": [30, 15, 20],
            "Simulate in Worldspace?": True,
        }},
        {"class": "ParticleAnimator", "fields": {"force": [0, 0.3, 0], "damping": 0.98}},
        {"class": "ParticleRenderer", "materials": ["Neon Sparkle"]},
        script("ParticleToggle", {"emitter": "Neon Sparkles"}),
    ], layer=0)


def menus():
    main_menu = script("MainMenu", {
        "fadeMaterials": FADED_MATERIALS,
        "viewRig": "Menu View Rig",
        "menuCamera": "Menu Camera",
        "tipsPage": "Tips Page", "reloadPage": "Reload Page", "homePage": "Home Page", "itemsPage": "Items Page",
        "themePage": "Theme Page", "extrasPage": "Extras Page", "extrasPage1": "Settings Page",
        "extrasPage2": "About Page", "extrasPage3": "Share Page", "extrasPage4": "More Page",
        "mailSubject": "A picture of my Fennoway tank",
        "mailTemplate": "MailTemplate",
        "shareTexture": "ShareTexture",
        "relayTarget": "Share Camera",
        "menuAlpha": 0.0,
    })
    animation = {"class": "Animation", "fields": {
        "m_Animation": "MenuIntro", "m_Animations": ["MenuIntro", "MenuOut", "MenuIn"], "m_PlayAutomatically": False,
    }}
    children = [view_rig(), home_page(), tips_page(), items_page(), extras_page(), theme_page(), settings_page(),
                about_page(), share_page(), more_page(), reload_page(), share_camera(), menu_music(), menu_click(),
                neon_sparkles()]
    # The tank's global shader colour, and the tank camera's background in the same colour.
    ambient = script("ShaderGlobalFromCamera", {"ambientColor": [0.04, 0.12, 0.25, 1], "globalValueA": 0.5,
                                                "globalValueB": 1.0})
    return obj("Menus", (0, 0, 0), [animation, main_menu, ambient], children=children, layer=0)


# ---------------------------------------------------------------- the menu's assets

def material(name, shader, texture, color=(1, 1, 1, 1)):
    made = {"name": name, "class": "Material", "shader": shader, "colors": {"_Color": list(color)}}
    if texture is not None:
        made["textures"] = {"_MainTex": texture}
    return made


def assets():
    return {"assets": [
        {"name": "MenuText", "class": "Shader", "source": "Menus/MenuText.shader"},
        {"name": "MenuPanel", "class": "Shader", "source": "Menus/MenuPanel.shader"},
        {"name": "MenuQuad", "class": "Shader", "source": "Menus/MenuQuad.shader"},
        {"name": "ItemStates", "class": "Texture2D", "source": "Menus/ItemStates.png", "format": "RGBA32",
         "wrap": "clamp", "mipMaps": False},
        material("Menu Text", "MenuText", "Sans Texture"),
        material("Menu Bold Text", "MenuText", "SansBold Texture", (1.0, 0.93, 0.6, 1)),
        material("Menu Panel", "MenuPanel", "PanelBackground"),
        material("Menu Backdrop", "MenuPanel", None, (0.02, 0.09, 0.16, 0.8)),
        material("Menu Button", "MenuPanel", "ButtonBackground"),
        material("Menu Icons", "MenuQuad", "CategoryIcons"),
        material("Menu Item States", "MenuQuad", "ItemStates"),
        {"name": "FoodIcons", "class": "Texture2D", "source": "Menus/FoodIcons.png", "format": "RGBA32",
         "wrap": "clamp", "mipMaps": False},
        material("Menu Food Icons", "MenuQuad", "FoodIcons"),
        material("Menu Sparkle", "MenuQuad", "Sparkle"),
        {"name": "ProgressFill", "class": "Texture2D", "source": "Menus/ProgressFill.png", "format": "RGBA32",
         "wrap": "clamp", "filter": "point", "mipMaps": False},
        material("Menu Progress Bar", "MenuPanel", {"texture": "ProgressFill", "offset": [1, 0]}),
        material("Menu Theme Card", "MenuPanel", BASE_THEMES[0]),
        material("Menu Share Preview", "MenuPanel", "ShareTexture"),
        material("Menu Icon Clock", "MenuPanel", "IconClock"),
        material("Menu Icon Sound", "MenuPanel", "IconSoundOn"),
        material("Menu Icon Camera", "MenuPanel", "IconCamera"),
        material("Menu Icon Points", "MenuPanel", "IconPoints"),
        # One digit cell of the atlas: each digit's own copy of it moves to the cell it shows.
        material("Menu Clock Digits", "MenuPanel", {"texture": "ClockDigits", "scale": [0.099, 0.56],
                                                     "offset": [0, 0.22]}),
        material("Neon Sparkle", "MenuQuad", "Sparkle", (0.6, 1.0, 0.9, 1)),
        material("Menu Keyboard", "MenuPanel", None, (0.2, 0.22, 0.26, 1)),
        material("Menu Keyboard Bar", "MenuPanel", None, (0.62, 0.66, 0.72, 1)),
        material("Menu Keyboard Field", "MenuPanel", None, (1, 1, 1, 1)),
        material("Menu Field Text", "MenuText", "Sans Texture", (0.08, 0.08, 0.12, 1)),
    ]}


if __name__ == "__main__":
    write("Menus/MenuAssets.json", assets())
    write("Scenes/Tank/Menus.json", menus())
    write("Prefabs/ItemRow.json", item_row_prefab())
    write("Prefabs/ThemeCard.json", theme_card_prefab())
