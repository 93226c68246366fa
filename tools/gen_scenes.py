#!/usr/bin/env python3
"""Writes the shipped scenes (scenes/) and their pictures (assets/).

    python3 tools/gen_scenes.py          write every file, drop stale ones
    python3 tools/gen_scenes.py --check  write nothing; list the files that
                                         differ and exit 1 if any do

The tables below are the content; the code after them only lays them out.
"""

import json
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written next to the sources
import figures  # noqa: E402
from routines import ROUTINES  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
OUT_DIRS = ("scenes", "assets")

# ---------------------------------------------------------------------------
# Content tables
# ---------------------------------------------------------------------------

# The scene list, in index order: (name, file).
SCENES = [
    ("Start", "start.json"),
    ("Menu", "menu.json"),
    ("level1", "level1.json"),
    ("Teeth", "teeth.json"),
    ("AdViewScene", "adviewscene.json"),
    ("SettingsScene", "settingsscene.json"),
]

# The 47 lesson series, in the order of the family table in
# src/lessons/family.hpp: (class, entry handler, page count).
LESSONS = [
    ("First", "BallkSathStart", 3), ("Second", "charrikSathStart", 3),
    ("Three", "dairaykSathStart", 3), ("Four", "chataiiksathStart", 3),
    ("Fifth", "dewaarksathStart", 3), ("Sixth", "harkaatksathStart", 3),
    ("Seventh", "indianksathStart", 3), ("Eight", "kursiksathStart", 3),
    ("Ninth", "meezksathStart", 3), ("Tenth", "rassiksathStart", 3),
    ("Eleventh", "meezksathStart", 2), ("Twelve", "dewaarksathStart", 3),
    ("Thirteen", "chataiiksathStart", 2), ("Fourteen", "harkaatksathStart", 2),
    ("Fifteen", "indianksathStart", 3), ("Sexteen", "charrikSathStart", 2),
    ("Seventeen", "kursiksathStart", 3), ("Eighteen", "BallkSathStart", 3),
    ("Ninteen", "dairaykSathStart", 2), ("Twenty", "rassiksathStart", 2),
    ("TwentyOne", "rassiksathStart", 6), ("TwentyTwo", "dairaykSathStart", 3),
    ("TwentyThree", "BallkSathStart", 2), ("TwentyFour", "kursiksathStart", 3),
    ("TwentyFive", "charrikSathStart", 4), ("TwentySix", "indianksathStart", 3),
    ("TwentySeven", "harkaatksathStart", 2), ("TwentyEight", "chataiiksathStart", 2),
    ("TwentyNine", "dewaarksathStart", 6), ("Thirty", "meezksathStart", 2),
    ("ThirtyOne", "meezksathStart", 5), ("ThirtyTwo", "dewaarksathStart", 6),
    ("ThirtyThree", "chataiiksathStart", 4), ("ThirtyFour", "harkaatksathStart", 6),
    ("ThirtyFive", "indianksathStart", 2), ("ThirtySix", "charrikSathStart", 4),
    ("ThirtySeven", "kursiksathStart", 2), ("ThirtyEight", "BallkSathStart", 2),
    ("ThirtyNine", "dairaykSathStart", 2), ("Fourty", "rassiksathStart", 3),
    ("FourtyOne", "rassiksathStart", 3), ("FourtyTwo", "rassiksathStart", 2),
    ("pechidaksath", "pechidaksathStart", 7), ("sakaatksath", "sakaatksathStart", 6),
    ("seerioksath", "seerioksathStart", 3), ("tooliyeksath", "tooliyeksathStart", 3),
    ("warzishksath", "warzishksathStart", 17),
]

# The lesson categories, keyed by entry handler. Panels 1-10 are the ten
# shared entry handlers in this order; the last five make up panel 11.
# Titles are given per lesson, in family-table order within the category.
CATEGORIES = [
    # entry handler, marker, theme, prop, background, accent, lesson titles
    ("BallkSathStart", "BallKSathWarzish", "Ball", "ball", "#e6f0f7", "#e07a5f",
     ["Lift and reach", "Side pass", "Squat and hold", "Overhead circle"]),
    ("charrikSathStart", "Charri", "Stick", "stick", "#eef3e4", "#a0785a",
     ["Shoulder opener", "Stick squat", "Side reach", "Long press"]),
    ("dairaykSathStart", "Dairay", "Ring", "ring", "#f5ecf3", "#b5679b",
     ["Ring swing", "Reach through", "Ring press", "Ring circles"]),
    ("chataiiksathStart", "chataii", "Mat", "mat", "#eaf2ef", "#5b9a8b",
     ["Morning stretch", "Mat squat", "Reach and hold", "Mat flow"]),
    ("dewaarksathStart", "dewaar", "Wall", "wall", "#f3efe6", "#b08d57",
     ["Wall reach", "Wall squat", "Wall lunge", "Wall flow"]),
    ("harkaatksathStart", "harkaat", "Movement", "moves", "#e9eef7", "#6c8fb3",
     ["Warm up", "Star steps", "Knee lifts", "Moving flow"]),
    ("indianksathStart", "Indian", "Clubs", "clubs", "#f6eee8", "#c0774f",
     ["Club swing", "Club circles", "Club press", "Club flow"]),
    ("kursiksathStart", "Kursi", "Chair", "chair", "#eef0f5", "#7a7fb0",
     ["Chair stand", "Seated reach", "Chair squat", "Chair stretch"]),
    ("meezksathStart", "Meez", "Table", "table", "#f1f3e8", "#8a9a5b",
     ["Table push", "Table reach", "Table lean", "Table flow"]),
    ("rassiksathStart", "rassi", "Rope", "rope", "#eaf4f4", "#4f9aa8",
     ["Easy skips", "Rope swing", "Skip and step", "Rope circles", "Rope lunge",
      "Rope flow"]),
    ("pechidaksathStart", "pechidaa", "Twists", "twist", "#f4ecea", "#c46a6a",
     ["Standing twists"]),
    ("sakaatksathStart", "sakhaat", "Balance", "beam", "#ecf1ea", "#6f9a63",
     ["Steady balance"]),
    ("seerioksathStart", "seerio", "Stairs", "stairs", "#f1ede6", "#9a7b5b",
     ["Step ups"]),
    ("tooliyeksathStart", "tooliyee", "Towel", "towel", "#e8eff5", "#5f8fc0",
     ["Towel stretch"]),
    ("warzishksathStart", "warzshayKhael", "Full workout", "weights", "#efeaf4", "#8a6bb0",
     ["Whole body"]),
]
SHARED_PANELS = 10  # categories with a panel of their own; the rest share panel 11

# The tab labels of the lesson selector, one per panel.
TAB_LABELS = ["Ball", "Stick", "Ring", "Mat", "Wall", "Moves", "Clubs", "Chair", "Table",
              "Rope", "Series"]
PANEL_HANDLERS = ["first", "second", "three", "four", "five", "six", "seven", "eight",
                  "nine", "ten", "eleven"]
# Lock overlay j covers the lesson LOCKED_FROM + j in family-table order.
LOCKED_FROM, LOCKS = 1, 10

MENU_TEXT = {
    "subtitle": "Illustrated exercise lessons",
    "choose": "What would you like to do?",
    "exit": "Leave Zamrosa?",
    "info": ["Zamrosa: short exercise lessons,", "one illustrated page at a time.",
             "Go at your own pace."],
    "welcome": ["Welcome to Zamrosa", "Pick a lesson and follow", "the pictures page by page."],
}

# Colours: calm, light backgrounds with darker text; buttons are mid-dark fills
# so a light caption on them reads well.
C = {
    "bg": "#eef3f0", "card": "#fbfaf6", "primary": "#3d7f73", "secondary": "#5a7ea3",
    "quiet": "#7b8a86", "danger": "#b0605a", "tab": "#4f8a9b", "splash": "#2f6f66",
    "dim": "#14232bb3", "lock": "#33434e", "page": "#ffffff", "mark": "#24544c",
}

# Layout, in fractions of a portrait screen of this width / height.
ASPECT = 9 / 16
TITLE = 0.05        # title text size
LABEL = 0.028       # button text size
SMALL = 0.022       # small text size
# The banner (320x50 at the top) takes 50 pixels of a screen at least 405
# high, turned on its side: no title or button starts above this.
TOP = 0.13

# ---------------------------------------------------------------------------
# Scene objects
# ---------------------------------------------------------------------------


def node(name, oid, rect=None, **keys):
    """One scene object; keys left out keep the format's defaults."""
    o = {"name": name, "id": oid}
    if rect is not None:
        o["rect"] = [round(v, 4) for v in rect]
    o.update((key, value) for key, value in keys.items() if value is not None)
    return o


def text(name, oid, rect, caption, size=LABEL):
    return node(name, oid, rect, text=caption, textSize=size)


def bind(oid, cls, handler):
    return {"object": oid, "class": cls, "handler": handler}


def button(name, oid, rect, caption, bindings, color=C["primary"], size=LABEL, **keys):
    return node(name, oid, rect, color=color, text=caption, textSize=size, button=bindings,
                **keys)


def behaviour(cls, **fields):
    return {"class": cls, "fields": fields} if fields else {"class": cls}


def units():
    """The two ad units every scene carries, reached by name."""
    return [
        node("fbinterstitial", "fbinterstitial",
             behaviours=[behaviour("InterstitialAdScene"), behaviour("fbinterstitial")]),
        node("adsview", "adsview", behaviours=[behaviour("AdViewScene")]),
    ]


def ad_hub():
    return node("alladscallings", "alladscallings", behaviours=[
        behaviour("loadingpagess", loadingtex="../assets/veil.svg", loadingbool=False)])


def column(x, y, w, h, gap, count):
    """Rects of `count` stacked rows."""
    return [[x, y + i * (h + gap), w, h] for i in range(count)]


def grid(x, y, w, h, gap, cols, count):
    """Rects of `count` cells, `cols` to a row."""
    cw = (w - gap * (cols - 1)) / cols
    return [[x + (i % cols) * (cw + gap), y + (i // cols) * (h + gap), cw, h]
            for i in range(count)]


def square(x, y, w):
    """A rect that is square on screen."""
    return [x, y, w, w * ASPECT]


def start_scene():
    splash = node("Splash", "splash", [0, 0, 1, 1], color=C["splash"],
                  behaviours=[behaviour("splashScreen")], children=[
                      node("Logo", "splash.logo", square(0.3, 0.3, 0.4),
                           picture="../assets/logo.svg"),
                      text("Title", "splash.title", [0.1, 0.55, 0.8, 0.08], "Zamrosa", 0.07),
                      text("Tagline", "splash.tagline", [0.1, 0.63, 0.8, 0.04],
                           MENU_TEXT["subtitle"], LABEL),
                  ])
    push = node("Push messages", "push", behaviours=[behaviour("NotificationManager")])
    return units() + [splash, push]


def menu_scene():
    home = node("Home", "home", behaviours=[
        behaviour("mainmenufirst", menuCanvas="menu.canvas", SecondPannel="menu.second",
                  bachbtn="menu.back"),
        behaviour("MainMenu"),
        behaviour("pagesTexture"),
        behaviour("backbtnss", backbtngm="menu.canvas", selectionBtns="menu.second",
                  Backbtn="menu.back"),
        behaviour("exitbtn", exitTexture="menu.exit"),
        behaviour("datainfoact", datainfogm="menu.info"),
        behaviour("SHAREIT", shareButton="menu.share"),
    ])
    cells = grid(0.1, 0.53, 0.8, 0.065, 0.02, 2, 6)
    small = [  # name, id, caption, bindings, colour
        ("Like", "menu.like", "Like", [bind("home", "mainmenufirst", "likeBtn")], C["secondary"]),
        ("More apps", "menu.more", "More apps", [bind("home", "mainmenufirst", "moreBtn")],
         C["secondary"]),
        ("Sibling app", "menu.sibling", "Sibling app",
         [bind("home", "mainmenufirst", "quorinBtn")], C["secondary"]),
        # SHAREIT adds its listener when the menu starts.
        ("Share", "menu.share", "Share", [], C["secondary"]),
        ("Info", "menu.infobtn", "Info", [bind("home", "datainfoact", "datainfotrue")],
         C["quiet"]),
        ("Exit", "menu.exitbtn", "Exit", [bind("home", "exitbtn", "exitbtnnew")], C["quiet"]),
    ]
    canvas = node("Menu canvas", "menu.canvas", [0, 0, 1, 1], color=C["bg"], children=[
        node("Logo", "menu.logo", square(0.38, TOP, 0.24), picture="../assets/logo.svg"),
        text("Title", "menu.title", [0.1, 0.28, 0.8, 0.07], "Zamrosa", 0.06),
        text("Subtitle", "menu.subtitle", [0.1, 0.35, 0.8, 0.04], MENU_TEXT["subtitle"], SMALL),
        button("Start", "menu.start", [0.15, 0.42, 0.7, 0.08], "Start",
               [bind("home", "mainmenufirst", "startbutton")], size=0.04),
    ] + [button(n, i, r, t, b, color=c) for (n, i, t, b, c), r in zip(small, cells)])

    # Authored active: the menu hides it before its first frame.
    rows = column(0.15, 0.3, 0.7, 0.09, 0.03, 3)
    second = node("Second panel", "menu.second", [0, 0, 1, 1], color=C["bg"], children=[
        text("Heading", "menu.second.heading", [0.05, TOP + 0.02, 0.9, 0.06], MENU_TEXT["choose"],
             0.03),
        button("Lessons", "menu.lessons", rows[0], "Lessons",
               [bind("home", "MainMenu", "startbutton")], size=0.035),
        button("Exercise pictures", "menu.pictures", rows[1], "Exercise pictures",
               [bind("home", "pagesTexture", "MenuButtons")], size=0.035),
        button("More from us", "menu.morefromus", rows[2], "More from us",
               [bind("home", "pagesTexture", "moreBtn")], color=C["secondary"], size=0.035),
    ])
    back = button("Back", "menu.back", [0.3, 0.86, 0.4, 0.07], "Back",
                  [bind("home", "backbtnss", "backbtn")], color=C["quiet"], active=False)

    exit_panel = node("Exit panel", "menu.exit", [0, 0, 1, 1], color=C["dim"], active=False,
                      children=[node("Exit card", "menu.exit.card", [0.1, 0.36, 0.8, 0.24],
                                     color=C["card"], children=[
        text("Question", "menu.exit.question", [0.12, 0.39, 0.76, 0.06], MENU_TEXT["exit"],
             0.036),
        button("Yes", "menu.exit.yes", [0.15, 0.49, 0.32, 0.07], "Yes",
               [bind("home", "exitbtn", "yesbtnnew")], color=C["danger"]),
        button("No", "menu.exit.no", [0.53, 0.49, 0.32, 0.07], "No",
               [bind("home", "exitbtn", "nobtnnew")]),
    ])])

    info = node("Info panel", "menu.info", [0.08, 0.78, 0.84, 0.15], color=C["card"],
                active=False, children=[
                    text(f"About line {k + 1}", f"menu.info.line{k + 1}",
                         [0.1, 0.795 + k * 0.04, 0.8, 0.04], line, SMALL)
                    for k, line in enumerate(MENU_TEXT["info"])])

    welcome = node("Welcome panel", "menu.welcome", [0.08, 0.3, 0.84, 0.34], color=C["card"],
                   behaviours=[behaviour("Destruct")], children=[
                       text(f"Welcome line {k + 1}", f"menu.welcome.line{k + 1}",
                            [0.1, 0.33 + k * 0.055, 0.8, 0.05], line,
                            0.04 if k == 0 else LABEL)
                       for k, line in enumerate(MENU_TEXT["welcome"])] + [
                       button("Close", "menu.welcome.close", [0.3, 0.54, 0.4, 0.07], "Close",
                              [bind("menu.welcome", "Destruct", "DestroyCurrentPanel")])])

    return units() + [ad_hub(), home, canvas, second, back, exit_panel, info, welcome]


def picture_path(cls, k):
    return f"../assets/pictures/{cls.lower()}-{k}.svg"


def lesson_index():
    """Each lesson with its category, title, panel and place in the panel."""
    by_entry = {c[0]: c for c in CATEGORIES}
    panel_of = {c[0]: min(i, SHARED_PANELS) for i, c in enumerate(CATEGORIES)}
    locked = {LESSONS[LOCKED_FROM + j][0] for j in range(LOCKS)}
    in_category = {}
    out = []
    for family_row, (cls, entry, pages) in enumerate(LESSONS):
        cat, panel = by_entry[entry], panel_of[entry]
        n = in_category[entry] = in_category.get(entry, -1) + 1
        out.append({"cls": cls, "entry": entry, "pages": pages, "cat": cat, "nth": n,
                    "row": family_row, "panel": panel, "locked": cls in locked,
                    "title": f"{cat[2]} {n + 1}: {cat[6][n]}"})
    # Within a panel the lessons open from the start come first, the locked
    # ones after them, each in family-table order.
    for panel in {m["panel"] for m in out}:
        members = sorted((m for m in out if m["panel"] == panel),
                         key=lambda m: (m["locked"], m["row"]))
        for slot, m in enumerate(members):
            m["slot"] = slot
    return out


# Lesson selector layout.
TAB_GRID = grid(0.04, TOP + 0.08, 0.92, 0.05, 0.012, 4, 11)
PANEL_RECT = [0.04, 0.385, 0.92, 0.505]
OPEN_ROWS = column(0.08, 0.44, 0.84, 0.06, 0.01, 6)
LOCK_ICON = 0.07


def open_button(lesson, lock):
    cls = lesson["cls"]
    rect = OPEN_ROWS[lesson["slot"]]
    marker = lesson["cat"][1]
    children = []
    if lock is not None:
        icon_h = LOCK_ICON * ASPECT
        # Opaque, with the title in its own caption: nothing half-hidden.
        children.append(node(f"Lock {lock + 1}", f"lock{lock + 1}", rect, color=C["lock"],
                             text=lesson["title"] + " (locked)", textSize=LABEL, children=[
                                 node(f"Lock {lock + 1} icon", f"lock{lock + 1}.icon",
                                      [rect[0] + 0.02, rect[1] + (rect[3] - icon_h) / 2,
                                       LOCK_ICON, icon_h],
                                      picture="../assets/lock.svg")]))
    # Panel 11 mixes five series, so its buttons carry the marker.
    own_marker = [behaviour(marker)] if lesson["panel"] == SHARED_PANELS else None
    return button(f"Open {cls}", f"{cls}.open", rect, lesson["title"],
                  [bind(cls, cls, lesson["entry"])], color=C["primary"],
                  behaviours=own_marker, children=children or None)


def selector(lessons):
    lessons_by_panel = [[] for _ in TAB_LABELS]
    for lesson in lessons:
        lessons_by_panel[lesson["panel"]].append(lesson)
    lock_of = {LESSONS[LOCKED_FROM + j][0]: j for j in range(LOCKS)}

    tabs = [button(f"Tab {p + 1}", f"tab{p + 1}", r, label,
                   [bind("selector", "ActivateButtons", handler)], color=C["tab"], size=SMALL)
            for p, (label, handler, r) in enumerate(zip(TAB_LABELS, PANEL_HANDLERS, TAB_GRID))]
    panels = []
    for p, members in enumerate(lessons_by_panel):
        heading = members[0]["cat"][2] + " lessons" if p < SHARED_PANELS else "Lesson series"
        marker = [behaviour(members[0]["cat"][1])] if p < SHARED_PANELS else None
        tab = TAB_GRID[p]
        panels.append(node(f"Panel {p + 1}", f"panel{p + 1}", PANEL_RECT, color=C["card"],
                           active=p == 0, behaviours=marker, children=[
                               # The shown tab, marked by its own panel: a bar
                               # under the tab, shown with the panel.
                               node(f"Panel {p + 1} tab mark", f"panel{p + 1}.mark",
                                    [tab[0], tab[1] + tab[3] + 0.002, tab[2], 0.008],
                                    color=C["mark"]),
                               text(f"Panel {p + 1} heading", f"panel{p + 1}.heading",
                                    [0.06, 0.39, 0.88, 0.045], heading, 0.032)] + [
                               open_button(m, lock_of.get(m["cls"]))
                               for m in sorted(members, key=lambda m: m["slot"])]))

    return node("Selector", "selector", [0, 0, 1, 1], color=C["bg"], behaviours=[
        behaviour("ActivateButtons", allButtons=[f"panel{p + 1}" for p in range(len(TAB_LABELS))]),
        behaviour("unlockLocked", allLockedButtons=[f"lock{j + 1}" for j in range(LOCKS)]),
    ], children=[text("Title", "selector.title", [0.05, TOP, 0.9, 0.045], "Lessons", 0.042),
                 # What the user finds here after the last page of a lesson.
                 text("Finished", "selector.finished", [0.05, TOP + 0.045, 0.9, 0.03],
                      "Finish a lesson to open the next one", SMALL)]
        + tabs
        + [button("More apps", "selector.more", [0.25, 0.9, 0.5, 0.06], "More apps",
                  [bind("selector", "ActivateButtons", "moreAppsOffered")],
                  color=C["secondary"])]
        + panels)


# Lesson screen layout.
PAGE_CARD = [0.04, TOP, 0.92, 0.615]
NAV_ROW = grid(0.04, 0.76, 0.92, 0.075, 0.04, 2, 2)
TOOL_ROW = grid(0.04, 0.855, 0.92, 0.06, 0.02, 4, 4)
LESSON_BUTTONS = [  # name, id suffix, handler, rect, colour
    ("Back", "back", "backbutton", NAV_ROW[0], C["quiet"]),
    ("Next", "next", "nextbutton", NAV_ROW[1], C["primary"]),
    ("Menu", "menu", "menu_button", TOOL_ROW[0], C["secondary"]),
    ("Share", "share", "share_button", TOOL_ROW[1], C["secondary"]),
    ("Like", "like", "like_button", TOOL_ROW[2], C["secondary"]),
    ("More", "more", "more_button", TOOL_ROW[3], C["secondary"]),
]


# Inside the page card: the title, "page x of n", the picture (drawn at its
# own shape, centred) and the instruction under it.
PAGE_TITLE = [PAGE_CARD[0] + 0.02, PAGE_CARD[1] + 0.01, PAGE_CARD[2] - 0.04, 0.05]
PAGE_COUNT = [PAGE_CARD[0] + 0.02, PAGE_CARD[1] + 0.058, PAGE_CARD[2] - 0.04, 0.032]
PAGE_PICTURE = [PAGE_CARD[0] + 0.01, PAGE_CARD[1] + 0.093, PAGE_CARD[2] - 0.02, 0.34]
PAGE_TEXT = [PAGE_CARD[0] + 0.03, PAGE_CARD[1] + 0.44, PAGE_CARD[2] - 0.06, 0.17]
INSTRUCTION = 0.025  # instruction text size
INSTRUCTION_MAX = 150  # characters: five lines on a phone-shaped screen


def lesson_controller(lesson):
    cls, n = lesson["cls"], lesson["pages"]
    steps = ROUTINES[cls]
    if len(steps) != n:
        raise ValueError(f"{cls}: {len(steps)} steps for {n} pages")
    for k, (_, _, _, words) in enumerate(steps, 1):
        if len(words) > INSTRUCTION_MAX:
            raise ValueError(f"{cls} page {k}: the instruction is longer than "
                             f"{INSTRUCTION_MAX} characters")
    pages = [node(f"{cls} page {k}", f"{cls}.page{k}", PAGE_CARD, color=C["page"],
                  active=k == 1, children=[
                      text(f"{cls} page {k} title", f"{cls}.page{k}.title", PAGE_TITLE,
                           lesson["title"], 0.032),
                      text(f"{cls} page {k} count", f"{cls}.page{k}.count", PAGE_COUNT,
                           f"page {k} of {n}" + (": Next finishes the lesson" if k == n else ""),
                           SMALL),
                      node(f"{cls} page {k} picture", f"{cls}.page{k}.picture", PAGE_PICTURE,
                           picture=picture_path(cls, k)),
                      text(f"{cls} page {k} instruction", f"{cls}.page{k}.instruction",
                           PAGE_TEXT, steps[k - 1][3], INSTRUCTION),
                  ]) for k in range(1, n + 1)]
    buttons = [button(name, f"{cls}.{suffix}", rect, name, [bind(cls, cls, handler)], color=col)
               for name, suffix, handler, rect, col in LESSON_BUTTONS]
    screen = node(f"{cls} lesson", f"{cls}.lesson", [0, 0, 1, 1], color=C["bg"], active=False,
                  children=pages + buttons)
    controller = node(cls, cls, behaviours=[behaviour(
        cls, pages=[p["id"] for p in pages], menuPage="selector", thisPage=f"{cls}.lesson")])
    return controller, screen


def level1_scene(lessons):
    # The loader checks a binding against the behaviours read so far, so the
    # controllers come before the selector's open buttons; their screens come
    # after the selector, drawn over it.
    controllers, screens = zip(*(lesson_controller(m) for m in lessons))
    return units() + [ad_hub(), *controllers, selector(lessons), *screens]


def simple_scene(holder, title, rows, extra=()):
    """A one-screen scene: the units, a background carrying MainMenu, a title
    and a column of buttons."""
    rects = column(0.15, 0.62 if extra else 0.3, 0.7, 0.075, 0.025, len(rows))
    return units() + [node(holder, holder.lower().replace(" ", "."), [0, 0, 1, 1],
                           color=C["bg"], behaviours=[behaviour("MainMenu")], children=[
        text("Title", "title", [0.05, TOP, 0.9, 0.07], title, TITLE), *extra,
        *[button(name, f"button.{k + 1}", r, name, b, color=col)
          for k, ((name, b, col), r) in enumerate(zip(rows, rects))]])]


def teeth_scene():
    pics = [node("Picture 1", "picture.1", [0.06, 0.2, 0.42, 0.18],
                 picture=picture_path("warzishksath", 1)),
            node("Picture 2", "picture.2", [0.52, 0.2, 0.42, 0.18],
                 picture=picture_path("pechidaksath", 3)),
            text("Caption", "caption", [0.05, 0.45, 0.9, 0.05],
                 "Every lesson is a short series of pictures.", SMALL)]
    return simple_scene("Pictures", "Exercise pictures", [
        ("Lessons", [bind("pictures", "MainMenu", "startbutton")], C["primary"])], pics)


def adview_scene():
    return simple_scene("Banner test", "Banner test", [
        ("Change banner size", [bind("adsview", "AdViewScene", "ChangeBannerSize")],
         C["secondary"]),
        ("Next", [bind("adsview", "AdViewScene", "NextScene")], C["secondary"]),
        ("Settings", [bind("adsview", "AdViewScene", "LoadSettingsScene")], C["quiet"]),
        ("Lessons", [bind("banner.test", "MainMenu", "startbutton")], C["primary"]),
    ])


def settings_scene():
    return simple_scene("Settings", "Settings", [
        ("Interstitial test", [bind("fbinterstitial", "InterstitialAdScene", "NextScene")],
         C["secondary"]),
        ("Lessons", [bind("settings", "MainMenu", "startbutton")], C["primary"]),
    ])


# ---------------------------------------------------------------------------
# Pictures
# ---------------------------------------------------------------------------

def lesson_picture(lesson, k):
    _, _, _, prop, background, accent, _ = lesson["cat"]
    moves, place, hold, _ = ROUTINES[lesson["cls"]][k - 1]
    return figures.picture(moves, prop, place, background, accent, hold)


def logo_picture():
    """A figure in a star, a ball in its raised hand, inside a round badge:
    the figure is fitted inside the badge's circle, not merely shifted."""
    j = figures.joints(figures.pose_of("star"), 0)
    ball_r = 13
    hand = figures.front_hand(j)
    ball = (hand[0] + 4, hand[1] - ball_r + 2)
    pts = figures.all_points(j) + [ball]
    # Fitted to a box that sits well within the circle of radius 96.
    x0 = min([p[0] for p in pts] + [j["head"][0] - figures.HEAD, ball[0] - ball_r])
    x1 = max([p[0] for p in pts] + [j["head"][0] + figures.HEAD, ball[0] + ball_r])
    y0 = min([p[1] for p in pts] + [j["head"][1] - figures.HEAD, ball[1] - ball_r])
    y1 = max(p[1] for p in pts) + figures.STROKE / 2
    s = 120 / max(x1 - x0, y1 - y0)
    dx, dy = 100 - s * (x0 + x1) / 2, 100 - s * (y0 + y1) / 2
    fig = figures.move(j, dx / s, dy / s)
    fig = figures.move(fig, 0, 0, s)
    ball = (ball[0] * s + dx, ball[1] * s + dy)
    body = (f'<circle cx="100" cy="100" r="96" fill="#e9f3ef"/>'
            f'<circle cx="100" cy="100" r="96" fill="none" stroke="#3d7f73" stroke-width="6"/>'
            + "".join(figures.svg_shape(sh) for sh in figures.figure_shapes(
                fig, figures.INK, figures.FAR_INK))
            + f'<circle cx="{figures.num(ball[0])}" cy="{figures.num(ball[1])}" '
              f'r="{figures.num(ball_r * s)}" fill="#e07a5f"/>')
    return svg(200, 200, body)


def svg(width, height, body, extra=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {width} {height}" '
            f'width="{width}" height="{height}"{extra}>{body}</svg>\n')


def lock_picture():
    return svg(40, 40, '<path d="M12 18v-5a8 8 0 0 1 16 0v5" fill="none" stroke="#f3efe6" '
                       'stroke-width="4"/><rect x="8" y="18" width="24" height="18" rx="3" '
                       'fill="#f3efe6"/><circle cx="20" cy="26" r="3" fill="#1d2b36"/>'
                       '<rect x="19" y="27" width="2" height="5" fill="#1d2b36"/>')


def veil_picture():
    # Sliced so it fills any screen; the card stays centred.
    return svg(90, 160, '<rect width="90" height="160" fill="#0e1c24" fill-opacity=".78"/>'
                        '<rect x="15" y="66" width="60" height="28" rx="6" fill="#22343f"/>'
                        # Three dots for "loading": the pictures are drawn
                        # from shapes alone, without text.
                        '<circle cx="35" cy="80" r="3.5" fill="#f3efe6"/>'
                        '<circle cx="45" cy="80" r="3.5" fill="#f3efe6" fill-opacity=".7"/>'
                        '<circle cx="55" cy="80" r="3.5" fill="#f3efe6" fill-opacity=".4"/>',
               ' preserveAspectRatio="xMidYMid slice"')


# ---------------------------------------------------------------------------
# Output
# ---------------------------------------------------------------------------


def scene_json(objects):
    return json.dumps({"objects": objects}, indent=1, sort_keys=True) + "\n"


def outputs():
    """Every file this script owns: path relative to ROOT -> text."""
    lessons = lesson_index()
    scenes = {
        "Start": start_scene(), "Menu": menu_scene(), "level1": level1_scene(lessons),
        "Teeth": teeth_scene(), "AdViewScene": adview_scene(),
        "SettingsScene": settings_scene(),
    }
    files = {"scenes/scenes.json": json.dumps(
        {"scenes": [{"name": n, "file": fn} for n, fn in SCENES]}, indent=1) + "\n"}
    for name, fn in SCENES:
        files[f"scenes/{fn}"] = scene_json(scenes[name])
    files["assets/logo.svg"] = logo_picture()
    files["assets/lock.svg"] = lock_picture()
    files["assets/veil.svg"] = veil_picture()
    for m in lessons:
        for k in range(1, m["pages"] + 1):
            files[f"assets/pictures/{m['cls'].lower()}-{k}.svg"] = lesson_picture(m, k)
    return dict(sorted(files.items()))


def existing():
    return sorted(str(p.relative_to(ROOT)) for d in OUT_DIRS for p in (ROOT / d).rglob("*")
                  if p.is_file())


def main(argv):
    want = outputs()
    have = existing()
    if argv[1:] == ["--check"]:
        differ = [p for p in want
                  if not (ROOT / p).is_file() or (ROOT / p).read_bytes() != want[p].encode()]
        differ += [p for p in have if p not in want]
        for p in sorted(differ):
            print(p)
        return 1 if differ else 0
    if argv[1:]:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    for p in have:
        if p not in want:
            (ROOT / p).unlink()
    for p, content in want.items():
        path = ROOT / p
        path.parent.mkdir(parents=True, exist_ok=True)
        if not path.is_file() or path.read_bytes() != content.encode():
            path.write_bytes(content.encode())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
