"""The lesson pictures: a stick figure in named poses, with its prop placed
by the pose, and the marks that tell the movement. Used by gen_scenes.py.

A pose gives where the hands are (from the shoulder) and where the feet are
(from the hip); elbows and knees follow from the limb lengths, bending the way
a body bends. Whatever part of the figure is lowest rests on the floor (the
ground, or the mat, the beam, the step), so a pose can stand, sit, kneel or
lie without saying which. A name ending in "~" is the pose mirrored.

A page shows a movement: "a>b" starts in pose a and ends in pose b (a
repetition: the start drawn lighter, an arrow along the path of the part that
moves most), "a<>b" goes from side to side (both sides, a two-headed arrow),
and a single name is a still position. A hold adds a timer with its time.

`scene()` gives a picture as shapes (the figures' joints, the props, the
marks) in picture coordinates, which the generator's tests check; `picture()`
draws the same shapes as SVG.
"""

import math

W, H = 240, 180          # every lesson picture
GROUND = 160
INK = "#34495e"
FAR_INK = "#7d8fa0"      # the far arm and leg of a figure seen from the side
STROKE = 5
HEAD = 11
BODY = {"thigh": 30, "shin": 30, "torso": 44, "neck": 5, "head": HEAD, "upper": 24, "fore": 22,
        "foot": 9}
SEAT = 34                # chair seat height above the ground, in body units
STEP = 18                # a stair's rise
MAX_SCALE = 1.45         # a lying figure is drawn larger, up to this
MARGIN = 8               # the figure keeps this far from the picture's edges
MARK_BAND = 36           # the top strip a timer takes
GHOST = 0.38             # how much of its colour the start position keeps

STAND_F = ((-8, 59), (8, 59))       # feet of a figure seen from the front
WIDE_F = ((-20, 56), (20, 56))
STAND_S = ((1, 59), (-1, 59))       # seen from the side, facing right
LUNGE = ((26, 50), (-32, 50))
DEEP_LUNGE = ((28, 42), (-40, 40))
SQUAT = ((16, 40), (12, 40))
SIT = ((30, 32), (28, 32))          # on a chair
SIT_FLOOR = ((59, 3), (58, 4))
KNEEL = ((-30, 30), (-29, 31))
LIE = ((-60, 1), (-59, 2))
HOOK = ((-34, 4), (-33, 5))
KNEE_UP = ((2, 59), (20, 30))       # standing leg, lifted knee


def pose(face, lean, hands, feet, **flags):
    """face: 1 seen from the side facing right, 0 from the front; lean:
    degrees of the torso from upright, towards the right."""
    return dict(face=face, lean=lean, hands=hands, feet=feet, **flags)


POSES = {
    # Standing, seen from the front.
    "stand": pose(0, 0, ((-16, 44), (16, 44)), STAND_F),
    "hands_hips": pose(0, 0, ((-12, 34), (12, 34)), STAND_F),
    "hands_hips_wide": pose(0, 0, ((-12, 34), (12, 34)), WIDE_F),
    "reach_up": pose(0, 0, ((-10, -44), (10, -44)), STAND_F),
    "press_up": pose(0, 0, ((-18, -42), (18, -42)), STAND_F),
    "reach_up_wide": pose(0, 0, ((-26, -37), (26, -37)), STAND_F),
    "reach_up_wide_stance": pose(0, 0, ((-26, -37), (26, -37)), WIDE_F),
    "arms_out": pose(0, 0, ((-46, 0), (46, 0)), STAND_F),
    "arms_v": pose(0, 0, ((-40, -22), (40, -22)), STAND_F),
    "star": pose(0, 0, ((-38, -26), (38, -26)), ((-22, 55), (22, 55))),
    "star_wide": pose(0, 0, ((-32, -34), (32, -34)), ((-32, 50), (32, 50))),
    "hold_chest": pose(0, 0, ((-5, 18), (5, 18)), STAND_F),
    "hold_chest_wide": pose(0, 0, ((-20, 18), (20, 18)), STAND_F),
    "hold_chest_wide_stance": pose(0, 0, ((-20, 18), (20, 18)), WIDE_F),
    "arms_out_high": pose(0, 0, ((-40, -26), (40, -26)), STAND_F),
    "reach_lean_wide": pose(0, 12, ((4, -44), (22, -38)), WIDE_F),
    # Turned at the waist to the right: seen from the front, the arms shift
    # that way.
    "arms_bent_chest_turn": pose(0, 0, ((4, 4), (24, 6)), STAND_F, bend=(-1, 1)),
    "taut_turn": pose(0, 0, ((-4, 2), (36, 2)), STAND_F),
    "arms_out_turn": pose(0, 0, ((-28, 2), (46, 2)), STAND_F),
    "half_squat_turn": pose(0, 0, ((-2, 40), (26, 36)), ((-18, 48), (18, 48))),
    "hold_low": pose(0, 0, ((-8, 40), (8, 40)), STAND_F),
    "hold_low_wide": pose(0, 0, ((-24, 40), (24, 40)), STAND_F),
    "pass_waist": pose(0, 0, ((6, 36), (20, 32)), STAND_F),
    # The stick behind the head rests on the shoulders, below the head.
    "behind_head_wide": pose(0, 0, ((-26, -1), (26, -1)), STAND_F, bend=(-1, 1), behind=True),
    "shoulders_wide": pose(0, 0, ((-30, 4), (30, 4)), STAND_F, bend=(-1, 1)),
    "side_bend_hold": pose(0, 14, ((4, -44), (20, -40)), STAND_F),
    "side_bend_wide": pose(0, 16, ((-14, -40), (30, -28)), STAND_F),
    "side_bend_one": pose(0, -14, ((-10, 44), (-14, -42)), STAND_F),
    "side_bend_down": pose(0, 14, ((-12, 34), (6, 44)), STAND_F),
    "side_bend_wall": pose(0, 10, ((26, -38), (44, 6)), STAND_F),
    "arms_bent_chest": pose(0, 0, ((-10, 4), (10, 4)), STAND_F, bend=(-1, 1)),
    "wrap": pose(0, 0, ((20, 34), (-12, 10)), STAND_F),
    "one_arm_up": pose(0, 0, ((-14, 44), (8, -44)), STAND_F),
    "one_arm_side": pose(0, 0, ((-14, 44), (38, 24)), STAND_F),
    "one_arm_over": pose(0, 0, ((-14, 44), (20, -40)), STAND_F),
    "clubs_ready": pose(0, 0, ((-10, 10), (10, 10)), STAND_F),
    "clubs_shoulder": pose(0, 0, ((-22, -6), (22, -6)), STAND_F, bend=(-1, 1)),
    "half_squat_front": pose(0, 0, ((-16, 40), (16, 40)), ((-18, 48), (18, 48))),
    "side_lunge": pose(0, 0, ((-6, 18), (6, 18)), ((-38, 46), (16, 40))),
    "side_lunge_taut": pose(0, 0, ((-18, 14), (18, 14)), ((-16, 40), (38, 46))),
    "side_step": pose(0, 0, ((-22, 40), (22, 40)), ((-26, 55), (10, 58))),
    "knee_to_hand": pose(0, 0, ((22, 36), (30, 30)), ((-6, 59), (12, 36))),
    "tree": pose(0, 0, ((-3, 16), (3, 16)), ((-2, 60), (-2, 40))),
    "one_leg": pose(0, 0, ((-30, 34), (30, 34)), ((-4, 60), (12, 50))),
    "one_leg_arms_out": pose(0, 0, ((-46, 2), (46, 2)), ((-4, 60), (14, 46))),
    "hand_side_reach_up": pose(0, 4, ((6, -44), (40, 36)), STAND_F),
    "hand_side": pose(0, 0, ((-16, 44), (40, 36)), STAND_F),
    "hand_side_knee": pose(0, 0, ((-20, 38), (40, 36)), ((-12, 38), (6, 59))),
    "hand_side_leg_out": pose(0, 4, ((-22, 36), (40, 36)), ((-42, 42), (4, 59))),

    # Standing, seen from the side.
    "side_stand": pose(1, 0, ((2, 44), (-2, 44)), STAND_S),
    "side_crossed": pose(1, 0, ((14, 14), (12, 16)), STAND_S),
    "reach_fwd": pose(1, 0, ((45, 6), (44, 8)), STAND_S),
    "swing_up": pose(1, 0, ((34, -24), (32, -22)), STAND_S),
    "side_press_up": pose(1, 0, ((4, -45), (2, -44)), STAND_S),
    "taut_front": pose(1, 0, ((42, 12), (40, 12)), STAND_S),
    "rope_ready": pose(1, 0, ((12, 38), (9, 38)), STAND_S),
    "reach_fwd_high": pose(1, 0, ((44, -8), (43, -6)), STAND_S),
    "wall_angel_low": pose(1, 0, ((8, 8), (6, 10)), STAND_S, bend=(-1, -1)),
    "calf_flat_fwd": pose(1, 8, ((38, 8), (37, 10)), STAND_S),
    "calf_flat_low": pose(1, 6, ((32, 22), (31, 24)), STAND_S),
    "one_arm_circle_high": pose(1, 0, ((38, 12), (-2, 44)), STAND_S),
    "curl": pose(1, 0, ((14, 4), (12, 6)), STAND_S),
    "calf_raise": pose(1, 0, ((3, 44), (-2, 44)), STAND_S, tiptoe=True),
    "heel_toe": pose(1, 0, ((24, 34), (-18, 36)), ((11, 59), (-11, 59))),
    "squat": pose(1, 32, ((40, 8), (38, 10)), SQUAT),
    "squat_hold": pose(1, 32, ((18, 16), (16, 18)), SQUAT),
    "squat_arms_down": pose(1, 30, ((4, 42), (1, 42)), SQUAT),
    "half_squat_reach": pose(1, 18, ((44, 2), (43, 4)), ((10, 51), (8, 51))),
    "hinge": pose(1, 70, ((4, 40), (1, 40)), ((-4, 59), (-6, 59))),
    "hinge_taut": pose(1, 62, ((6, 36), (3, 37)), ((-4, 59), (-6, 59))),
    "hinge_reach": pose(1, 60, ((40, -20), (38, -18)), ((-4, 59), (-6, 59))),
    "row": pose(1, 62, ((-2, 22), (-5, 23)), ((6, 56), (2, 56))),
    "lunge": pose(1, 4, ((3, 44), (-3, 44)), LUNGE),
    "lunge_press": pose(1, 4, ((3, -45), (1, -44)), LUNGE),
    "lunge_arms_fwd": pose(1, 4, ((44, 6), (42, 8)), LUNGE),
    "lunge_taut_up": pose(1, 4, ((-10, -42), (14, -42)), LUNGE),
    "lunge_hand_fwd": pose(1, 4, ((44, 2), (-4, 40)), LUNGE),
    "deep_lunge_hand_fwd": pose(1, 4, ((44, 6), (-4, 40)), DEEP_LUNGE),
    "calf_stretch": pose(1, 26, ((40, -6), (39, -4)), ((14, 57), (-42, 42))),
    "calf_stretch_low": pose(1, 30, ((34, 16), (33, 18)), ((14, 57), (-42, 42))),
    "knee_lift": pose(1, 0, ((22, 26), (-12, 40)), KNEE_UP),
    "knee_lift_arms": pose(1, 0, ((36, 24), (-32, 28)), KNEE_UP),
    "knee_lift_hand_fwd": pose(1, 0, ((44, 2), (-4, 42)), KNEE_UP),
    "hand_fwd": pose(1, 0, ((44, 2), (-4, 42)), STAND_S),
    "wall_push": pose(1, 24, ((30, 8), (29, 9)), ((-4, 59), (-6, 59))),
    "wall_reach_up": pose(1, 0, ((10, -44), (8, -43)), STAND_S),
    "wall_reach_lean": pose(1, 12, ((16, -40), (14, -40)), ((-6, 59), (-8, 59))),
    "hinge_fwd": pose(1, 84, ((46, -4), (45, -2)), ((-3, 59), (-5, 59))),
    "wall_angel": pose(1, 0, ((6, -26), (4, -24)), STAND_S, bend=(-1, -1)),
    "back_reach_up": pose(1, 0, ((8, -44), (6, -44)), STAND_S),
    "cane_stand": pose(1, 0, ((22, 36), (20, 37)), STAND_S),
    "wall_sit_high": pose(1, 0, ((3, 42), (1, 42)), ((22, 46), (20, 46))),
    "wall_sit": pose(1, 0, ((18, 40), (16, 41)), ((30, 30), (28, 31))),
    "wall_sit_arms": pose(1, 0, ((44, 4), (43, 6)), ((30, 30), (28, 31))),
    "calf_raise_fwd": pose(1, 8, ((38, 8), (37, 10)), STAND_S, tiptoe=True),
    "calf_raise_low": pose(1, 6, ((32, 22), (31, 24)), STAND_S, tiptoe=True),
    "march": pose(1, 0, ((14, 40), (-14, 40)), ((2, 59), (14, 40))),
    "march_low": pose(1, 0, ((10, 38), (-8, 42)), ((2, 59), (8, 52))),
    "heel_flick": pose(1, 4, ((18, 22), (-8, 30)), ((2, 59), (-24, 38)), bend=(1, 1, 1, 1)),
    "skip": pose(1, 0, ((16, 36), (13, 36)), ((4, 56), (2, 57)), lift=9),
    "skip_one": pose(1, 0, ((16, 34), (13, 35)), ((3, 58), (-12, 44)), lift=9,
                     bend=(1, 1, -1, 1)),
    "skip_jog": pose(1, 6, ((18, 30), (14, 34)), ((6, 57), (-22, 40)), lift=6,
                     bend=(1, 1, -1, 1)),
    "step_up": pose(1, 4, ((10, 40), (-8, 40)), ((-2, 59), (26, 41))),
    "one_arm_circle": pose(1, 0, ((34, 30), (-2, 44)), STAND_S),
    # Behind the back, clear of the head: one hand at the neck, one at the waist.
    "towel_back": pose(1, 0, ((-19, -3), (-19, 34)), STAND_S, bend=(-1, 1), behind=True),

    # Seated on a chair, seen from the side.
    "sit": pose(1, 0, ((18, 42), (16, 42)), SIT),
    "sit_crossed": pose(1, 0, ((14, 14), (12, 16)), SIT),
    "sit_to_stand": pose(1, 40, ((14, 16), (12, 18)), ((26, 42), (24, 42))),
    "sit_reach_up": pose(1, 0, ((4, -45), (2, -44)), SIT),
    "sit_reach_fwd": pose(1, 12, ((45, 4), (44, 6)), SIT),
    "sit_reach_down": pose(1, 48, ((-2, 44), (-4, 44)), SIT),
    "sit_leg_out": pose(1, 18, ((22, 38), (20, 38)), ((50, 32), (28, 32))),
    "sit_twist": pose(1, 0, ((-22, 26), (18, 30)), SIT, bend=(1, 1)),

    # On the floor.
    "sit_floor_hold": pose(1, 0, ((18, 18), (16, 20)), SIT_FLOOR),
    "sit_floor_fold": pose(1, 52, ((30, 16), (28, 18)), SIT_FLOOR),
    "sit_floor_squeeze": pose(1, 0, ((26, 12), (24, 14)), SIT_FLOOR),
    "kneel_rest": pose(1, 0, ((14, 12), (13, 14)), KNEEL),
    "kneel_hold": pose(1, 0, ((34, 10), (33, 12)), KNEEL),
    "all_fours": pose(1, 90, ((0, 30), (1, 30)), KNEEL),
    "bird_dog": pose(1, 90, ((46, -2), (0, 30)), ((-30, 30), (-60, -2))),
    "child": pose(1, 105, ((40, 14), (39, 15)), ((-8, 24), (-7, 25))),
    "plank_knees": pose(1, 68, ((0, 42), (1, 42)), ((-44, 26), (-43, 27))),
    # Shoulders and feet on the floor, the hips lifted between them.
    "bridge": pose(1, 126, ((-36, 0), (-35, 1)), ((-26, 26), (-25, 26)), lying=True,
                   bend=(1, 1, 1, 1)),
    "lie_back": pose(1, 90, ((-44, 3), (-43, 4)), LIE, lying=True),
    "lie_reach": pose(1, 90, ((46, -2), (45, 0)), LIE, lying=True),
    "lie_knee_hug": pose(1, 90, ((-22, -20), (-20, -18)), ((-60, 1), (-6, -22)), lying=True,
                         bend=(1, 1, 1, 1)),
    "lie_hook": pose(1, 90, ((-44, 3), (-43, 4)), HOOK, lying=True, bend=(1, 1, 1, 1)),
    "lie_hook_chest": pose(1, 90, ((-8, -22), (-7, -21)), HOOK, lying=True, bend=(1, 1, 1, 1)),
    "lie_press": pose(1, 90, ((0, -45), (1, -44)), HOOK, lying=True, bend=(1, 1, 1, 1)),
    "lie_leg_up": pose(1, 90, ((-26, -36), (-24, -36)), ((-60, 1), (-8, -58)), lying=True),

    # Leaning on a table, seen from the side.
    "table_lean": pose(1, 40, ((32, 26), (31, 27)), ((-6, 59), (-8, 59))),
    "table_push_down": pose(1, 52, ((24, 26), (23, 27)), ((-10, 58), (-12, 58))),
    "table_stand": pose(1, 6, ((30, 34), (29, 35)), STAND_S),
    "table_squat": pose(1, 24, ((42, 12), (41, 14)), SQUAT),
    "table_lean_stand": pose(1, 26, ((34, 26), (33, 27)), ((4, 59), (-4, 59))),
    "table_leg_back": pose(1, 26, ((34, 26), (33, 27)), ((4, 59), (-30, 52))),
}




def mirrored(p):
    flip = lambda pts: tuple((-x, y) for x, y in pts)  # noqa: E731
    q = dict(p)
    q.update(face=-p["face"], lean=-p["lean"], hands=flip(p["hands"]), feet=flip(p["feet"]))
    if "bend" in p:
        q["bend"] = tuple(-b for b in p["bend"])
    return q


def pose_of(name):
    if name.endswith("~"):
        return mirrored(POSES[name[:-1]])
    return POSES[name]


def num(v):
    return f"{v:.1f}".rstrip("0").rstrip(".")


def blend(colour, over, keep):
    """`colour` kept at `keep` over the colour `over`, as #rrggbb."""
    a = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(over[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x * keep + y * (1 - keep)):02x}" for x, y in zip(a, b))


def limb(root, target, a, b, side):
    """The joint and the end of a two-part limb from `root` reaching for
    `target`, bent to `side` (+1 turns the joint clockwise on screen)."""
    dx, dy = target[0] - root[0], target[1] - root[1]
    d = math.hypot(dx, dy) or 1e-6
    reach = min(max(d, abs(a - b) + 1e-3), a + b - 1e-3)
    ux, uy = dx / d, dy / d
    t = side * math.acos(max(-1.0, min(1.0, (a * a + reach * reach - b * b) / (2 * a * reach))))
    joint = (root[0] + a * (ux * math.cos(t) - uy * math.sin(t)),
             root[1] + a * (ux * math.sin(t) + uy * math.cos(t)))
    return joint, (root[0] + reach * ux, root[1] + reach * uy)


POINTS = ("elbows", "hands", "knees", "feet", "toes")


def joints(p, floor):
    """The figure's joints, its lowest part resting on `floor` (a y, which
    grows downwards), its hip at x = 0."""
    b = BODY
    face = p["face"]
    # Elbows bend back and knees forward; seen from the front, both bend out.
    bend = p.get("bend") or ((1, -1) if face == 0 else (face, face))
    if len(bend) == 2:
        bend = bend + ((1, -1) if face == 0 else (-face, -face))
    lean = math.radians(p["lean"])
    up = (math.sin(lean), -math.cos(lean))
    hip = (0.0, 0.0)
    shoulder = (b["torso"] * up[0], b["torso"] * up[1])
    head = (shoulder[0] + (b["neck"] + b["head"]) * up[0],
            shoulder[1] + (b["neck"] + b["head"]) * up[1])
    arms = [limb(shoulder, (shoulder[0] + x, shoulder[1] + y), b["upper"], b["fore"], s)
            for (x, y), s in zip(p["hands"], bend[:2])]
    legs = [limb(hip, f, b["thigh"], b["shin"], s) for f, s in zip(p["feet"], bend[2:])]
    j = {"hip": hip, "shoulder": shoulder, "head": head,
         "elbows": [a[0] for a in arms], "hands": [a[1] for a in arms],
         "knees": [g[0] for g in legs], "feet": [g[1] for g in legs], "toes": []}
    if face:
        # A foot seen from the side points the way the figure faces; on
        # tiptoe it points down.
        angle = math.radians(40 if p.get("tiptoe") else 90)
        for f in j["feet"]:
            j["toes"].append((f[0] + face * b["foot"] * math.sin(angle),
                              f[1] + b["foot"] * math.cos(angle)))
    # Whatever is lowest rests on the floor; lying, the head rests beside
    # the shoulders rather than holding them up.
    half = STROKE / 2
    low = [pt[1] + half for pt in [j["hip"], j["shoulder"]] + [q for k in POINTS for q in j[k]]]
    if not p.get("lying"):
        low.append(j["head"][1] + HEAD)
    dy = floor - p.get("lift", 0) - max(low)
    j = move(j, 0, dy)
    if p.get("lying"):
        # Lying, the head rests on the floor beside the shoulders rather than
        # holding them up.
        side = 1 if up[0] >= 0 else -1
        j["head"] = (j["shoulder"][0] + side * (b["neck"] + HEAD), floor - HEAD)
    return j | {"face": face, "behind": p.get("behind", False)}


def move(j, dx, dy=0.0, s=1.0):
    """The joints scaled by `s` about the origin, then moved."""
    def at(pt):
        return (pt[0] * s + dx, pt[1] * s + dy)
    return {k: ([at(q) for q in v] if isinstance(v, list) else at(v) if isinstance(v, tuple)
                else v) for k, v in j.items()}


def all_points(j):
    return [j["hip"], j["shoulder"]] + [q for k in POINTS for q in j[k]]


def front_hand(j):
    """The hand further the way the figure faces (the right one, from the front)."""
    hands = j["hands"]
    if j["face"] < 0:
        return min(hands, key=lambda h: h[0])
    return max(hands, key=lambda h: h[0])


def low_foot(j):
    return max(j["feet"], key=lambda f: f[1])


def high_foot(j):
    return min(j["feet"], key=lambda f: f[1])


def mid(a, b):
    return ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)


# ---------------------------------------------------------------------------
# Shapes. Every part of a picture is one of these dicts, in picture
# coordinates; `role` says what the checks ask of it:
#   "held"    a prop in the hands: touches a hand, never crosses the head
#   "solid"   something the figure stands on or leans on: never entered
#   "frame"   furniture drawn as lines (a chair, a table)
#   "floor"   lying on the floor (a rope, a weight put down)
#   "mark"    a movement mark (arrow, timer, turn)
# ---------------------------------------------------------------------------


def circle(c, r, role, fill=None, stroke=None, width=0.0, ry=None):
    return {"kind": "circle", "c": c, "r": r, "ry": r if ry is None else ry, "role": role,
            "fill": fill, "stroke": stroke, "width": width}


def poly(points, role, stroke=None, width=0.0, fill=None, closed=False, opacity=None):
    return {"kind": "poly", "points": list(points), "role": role, "stroke": stroke,
            "width": width, "fill": fill, "closed": closed, "opacity": opacity}


def rect(x, y, w, h, role, fill, rx=0.0):
    return {"kind": "rect", "x": x, "y": y, "w": w, "h": h, "role": role, "fill": fill, "rx": rx}


def bezier(a, c1, c2, b, n=10):
    out = []
    for i in range(n + 1):
        t = i / n
        u = 1 - t
        out.append((u ** 3 * a[0] + 3 * u * u * t * c1[0] + 3 * u * t * t * c2[0] + t ** 3 * b[0],
                    u ** 3 * a[1] + 3 * u * u * t * c1[1] + 3 * u * t * t * c2[1] + t ** 3 * b[1]))
    return out


def bounds(shape):
    """(x0, y0, x1, y1) of a shape, its stroke included."""
    k = shape["kind"]
    if k == "circle":
        w = shape["width"] / 2
        c = shape["c"]
        return (c[0] - shape["r"] - w, c[1] - shape["ry"] - w, c[0] + shape["r"] + w,
                c[1] + shape["ry"] + w)
    if k == "rect":
        return (shape["x"], shape["y"], shape["x"] + shape["w"], shape["y"] + shape["h"])
    w = shape["width"] / 2
    xs = [p[0] for p in shape["points"]]
    ys = [p[1] for p in shape["points"]]
    return (min(xs) - w, min(ys) - w, max(xs) + w, max(ys) + w)


# ---------------------------------------------------------------------------
# Props
# ---------------------------------------------------------------------------

ALLOWED = {
    "ball": {"held", "hand", "floor"}, "stick": {"held", "cane"},
    "ring": {"held", "hand", "floor"}, "mat": {"under"}, "beam": {"under"},
    "wall": {"hands", "back", "side"}, "moves": {"arms", "legs", "body"},
    "clubs": {"hands", "hand"}, "chair": {"seat", "behind", "support"},
    "table": {"hands", "beside"},
    "rope": {"under", "over", "hang", "taut", "floor", "foot", "circle", "circle_over"},
    "twist": {"right", "left", "none"}, "stairs": {"step", "both"},
    "towel": {"taut", "foot"}, "weights": {"hands", "hand", "floor"},
}


def check_place(kind, place, name):
    if place not in ALLOWED[kind]:
        raise ValueError(f"{name}: a {kind} cannot be placed {place!r}")


def floor_of(kind, place):
    """Where the figure's floor is: the prop raises it off the ground."""
    if kind == "mat":
        return GROUND - 5
    if kind == "beam":
        return GROUND - 9
    if kind == "stairs" and place == "both":
        return GROUND - STEP
    return GROUND


# The props that move with the hands, drawn for the start position too.
def carried(kind, place):
    return (kind in ("ball", "ring", "stick", "towel", "clubs", "weights")
            and place not in ("floor", "cane")) or (kind == "rope" and place != "floor") \
        or (kind == "stick" and place == "cane")


def dumbbell(c, accent):
    x, y = c
    return [rect(x - 9, y - 6, 5, 12, "held", accent, 1.5), rect(x + 4, y - 6, 5, 12, "held", accent,
                                                                  1.5),
            rect(x - 5, y - 1.5, 10, 3, "held", accent)]


def hand_prop(kind, place, j, accent, floor):
    """The shapes of a prop held in the hands, as (behind the figure, over it)."""
    face = j["face"] or 1
    lh, rh = j["hands"]
    fh = front_hand(j)
    gap = math.dist(lh, rh)
    back, front = [], []
    if kind == "ball":
        if place == "held" and max(lh[1], rh[1]) < j["head"][1] - HEAD:
            # Overhead, it rests on the palms, well clear of the head.
            r = 13
            c = mid(lh, rh)
            front.append(circle((c[0], c[1] - r + 2), r, "held", fill=accent))
        elif place == "held" and gap >= 16:
            # Between the palms.
            r = min(16, gap / 2 - 1)
            front.append(circle(mid(lh, rh), r, "held", fill=accent))
        elif place == "held":
            # Seen from the side, the hands hold it from below and behind.
            r = 13
            c = mid(lh, rh)
            front.append(circle((c[0] + face * (r - 3), c[1] - 3), r, "held", fill=accent))
        else:  # resting on the palm
            r = 11
            front.append(circle((fh[0], fh[1] - r - 1), r, "held", fill=accent))
    elif kind in ("stick", "towel", "rope") and place in ("held", "taut"):
        width = {"stick": 5, "towel": 9, "rope": 4}[kind]
        if gap < 10:
            # Seen from the side: end on, a short stroke across the fists.
            c = mid(lh, rh)
            front.append(poly([(c[0] - 3 * face, c[1] - 5), (c[0] + 3 * face, c[1] + 5)], "held",
                              accent, width + 2))
        else:
            d = ((rh[0] - lh[0]) / gap, (rh[1] - lh[1]) / gap)
            ext = 12 if kind == "stick" else 7
            a = (lh[0] - d[0] * ext, lh[1] - d[1] * ext)
            b = (rh[0] + d[0] * ext, rh[1] + d[1] * ext)
            shape = poly([a, b], "held", accent, width)
            # Behind the head or the back, it is drawn behind the figure.
            (back if j.get("behind") else front).append(shape)
    elif kind == "stick":  # a cane: upright on the floor, the front hand on top
        x = fh[0] + 1.5 * face
        back.append(poly([(x, fh[1] - 4), (x, floor - 2.5)], "held", accent, 5))
    elif kind == "ring":
        if place == "held" and gap >= 16:
            r = max(14, gap / 2)
            # Overhead it is seen from below, flattened, clear of the head.
            ry = min(r, 10) if max(lh[1], rh[1]) < j["head"][1] else r
            front.append(circle(mid(lh, rh), r, "held", stroke=accent, width=4.5, ry=ry))
        elif place == "held":
            # Upright, seen edge on from the side.
            c = mid(lh, rh)
            front.append(circle((c[0] + face * 2, c[1]), 4, "held", stroke=accent, width=4,
                                ry=17))
        else:
            r = 16
            front.append(circle((fh[0], fh[1] + r), r, "held", stroke=accent, width=4.5))
    elif kind == "clubs":
        for side in ([0, 1] if place == "hands" else [1 if face > 0 else 0]):
            e, h = j["elbows"][side], j["hands"][side]
            d = (h[0] - e[0], h[1] - e[1])
            n = math.hypot(*d) or 1
            tip = (h[0] + d[0] / n * 22, h[1] + d[1] / n * 22)
            front.append(poly([h, tip], "held", accent, 8))
    elif kind == "weights":
        for h in (j["hands"] if place == "hands" else [fh]):
            front.extend(dumbbell(h, accent))
    elif kind in ("rope", "towel"):
        front.extend(rope_shapes(kind, place, j, accent, floor))
    return back, front


def handles(j):
    return [rect(h[0] - 2.5, h[1] - 6, 5, 12, "held", INK, 2) for h in j["hands"]]


def rope_shapes(kind, place, j, accent, floor):
    face = j["face"] or 1
    lh, rh = j["hands"]
    width = 7 if kind == "towel" else 3
    if place == "foot":
        f = high_foot(j)
        c = mid(lh, rh)
        return [poly([c, (f[0] - 2, f[1] - 3)], "held", accent, width),
                poly([c, (f[0] + 3, f[1] + 1)], "held", accent, width)]
    fh = front_hand(j)
    if place in ("circle", "circle_over"):
        r = 16
        if place == "circle":
            c = (fh[0] + face * (r + 1), fh[1])
        else:
            c = (fh[0], fh[1] - 8)
        return [circle(c, r, "held", stroke=accent, width=3, ry=r * 0.45)] + handles(j)[:1]
    c = mid(lh, rh)
    head_top = j["head"][1] - HEAD
    xs = [q[0] for q in all_points(j)] + [j["head"][0] - HEAD, j["head"][0] + HEAD]
    behind, ahead = min(xs) - 14, max(xs) + 14
    if face < 0:
        behind, ahead = ahead, behind
    if place == "under":
        # At the bottom of its turn: flat on the floor under the feet.
        low = floor - 2
        pts = (bezier(c, (behind, c[1]), (behind, low), (behind + 12 * face, low), 6)
               + [(ahead - 12 * face, low)]
               + bezier((ahead - 12 * face, low), (ahead, low), (ahead, c[1]), c, 6)[1:])
    elif place == "over":
        top = head_top - 18
        pts = (bezier(c, (behind, c[1]), (behind, top), (mid(lh, rh)[0], top), 6)
               + bezier((mid(lh, rh)[0], top), (ahead, top), (ahead, c[1]), c, 6)[1:])
    else:  # hanging in a loose loop in front
        low = min(floor - 6, c[1] + 40)
        pts = bezier(lh, (c[0] + 18 * face, low), (c[0] + 26 * face, low), rh, 8)
    return [poly(pts, "held", accent, width)] + handles(j)


def setting(kind, place, j, accent, floor):
    """The props the figure stands, sits or leans on, placed by the end
    position: (behind the figure, over it)."""
    face = j["face"] or 1
    fh = front_hand(j)
    foot = low_foot(j)
    xs = [q[0] for q in all_points(j)] + [j["head"][0] - HEAD, j["head"][0] + HEAD]
    x0, x1 = min(xs), max(xs)
    back, front = [], []
    if kind in ("mat", "beam"):
        pad = 14 if kind == "mat" else 8
        a, b = x0 - pad, x1 + pad
        if kind == "beam":
            a, b = min(a, foot[0] - 40), max(b, foot[0] + 40)
        back.append(rect(a, floor, b - a, GROUND - floor, "solid", accent, 2))
    elif kind == "wall":
        if place == "back":
            # Behind whatever part of the body is furthest back.
            if face > 0:
                a = min(x0, min(xs) - STROKE / 2) - 20
            else:
                a = max(x1, max(xs) + STROKE / 2)
        else:  # hands on it, in front of the figure or at its side
            a = fh[0] + STROKE / 2 if face > 0 else fh[0] - STROKE / 2 - 20
        back.append(rect(a, GROUND - 150, 20, 150, "solid", accent))
    elif kind == "chair":
        if place in ("seat", "behind"):
            hx = j["hip"][0] - (34 if place == "behind" else 0) * face
            seat = (hx - 14 * face, hx + 18 * face)
            backrest = seat[0]
        else:  # its back in front of the figure, a hand on it
            backrest = fh[0] + 2 * face
            seat = (backrest, backrest + 32 * face)
        top = GROUND - SEAT
        rest_top = fh[1] + 4 if place == "support" else top - 38
        foot = GROUND - 2.5  # the round end of a leg stands on the ground
        back.append(poly([(backrest, foot), (backrest, rest_top)], "frame", accent, 5))
        back.append(poly([(seat[0], top), (seat[1], top), (seat[1], foot)], "frame", accent, 5))
    elif kind == "table":
        top = fh[1] + 4
        if place == "beside":
            a = fh[0] - 10 if face > 0 else fh[0] - 44
        else:
            a = fh[0] - 6 if face > 0 else fh[0] - 48
        b = a + 54
        back.append(poly([(a, top), (b, top)], "frame", accent, 5))
        back.append(poly([(a + 7, top), (a + 7, GROUND - 2.5)], "frame", accent, 5))
        back.append(poly([(b - 7, top), (b - 7, GROUND - 2.5)], "frame", accent, 5))
    elif kind == "stairs":
        f = high_foot(j) if place == "step" else low_foot(j)
        a = f[0] - 16 * face
        w = 36
        top = GROUND - STEP
        for k in (0, 1):
            x = a + k * w * face
            x_lo = min(x, x + (2 - k) * w * face)
            back.append(rect(x_lo, top - k * STEP, (2 - k) * w, STEP, "solid", accent))
    elif kind == "rope" and place == "floor":
        front.append(poly([(x0 - 30, GROUND - 2), (x1 + 30, GROUND - 2)], "floor", accent, 4))
    elif kind == "ball" and place == "floor":
        front.append(circle((foot[0] + face * 26, GROUND - 13), 13, "floor", fill=accent))
    elif kind == "ring" and place == "floor":
        front.append(circle((foot[0] + face * 30, GROUND - 4), 17, "floor", stroke=accent, width=4,
                            ry=3))
    elif kind == "weights" and place == "floor":
        x = x1 + 18 if face > 0 else x0 - 18
        for k in (0, 1):
            front.extend({**s, "role": "floor"} for s in dumbbell((x + 20 * k * face, GROUND - 6),
                                                                   accent))
    return back, front


# ---------------------------------------------------------------------------
# The figure and the marks
# ---------------------------------------------------------------------------


def figure_shapes(j, ink, far_ink):
    """Far limbs behind the body when seen from the side; the head last."""
    def limbs(side):
        leg = [j["hip"], j["knees"][side], j["feet"][side]] + ([j["toes"][side]] if j["toes"] else [])
        arm = [j["shoulder"], j["elbows"][side], j["hands"][side]]
        return leg, arm
    out = []
    if j["face"]:
        out += [poly(p, "body", far_ink, STROKE) for p in limbs(0)]
        near = list(limbs(1))
    else:
        near = list(limbs(0)) + list(limbs(1))
    out += [poly([j["hip"], j["shoulder"]], "body", ink, STROKE)]
    out += [poly(p, "body", ink, STROKE) for p in near]
    out.append(circle(j["head"], HEAD, "head", fill=ink))
    return out


def parse_moves(moves, place):
    """[(pose, place)] for the start (if any) and the end, and whether it
    goes from side to side. "pose@place" holds the prop otherwise there."""
    sides = "<>" in moves
    names = moves.split("<>" if sides else ">")
    return [tuple(n.split("@")) if "@" in n else (n, place) for n in names], sides


def planted_shift(start, end):
    """How far the start moves so that the foot that stays put is where the
    end has it: the foot that rises least, the front one when both stay."""
    best = None
    for i in (0, 1):
        rise = abs(start["feet"][i][1] - end["feet"][i][1])
        if best is None or rise < best[0] - 1:
            best = (rise, i)
    i = best[1]
    return end["feet"][i][0] - start["feet"][i][0]


def transform_shape(s, f, k):
    """A shape through the map `f` of points, its sizes times `k`."""
    s = dict(s)
    if s["kind"] == "circle":
        s.update(c=f(s["c"]), r=s["r"] * k, ry=s["ry"] * k, width=s["width"] * k)
    elif s["kind"] == "rect":
        x, y = f((s["x"], s["y"]))
        s.update(x=x, y=y, w=s["w"] * k, h=s["h"] * k, rx=s["rx"] * k)
    else:
        s.update(points=[f(p) for p in s["points"]], width=s["width"] * k)
    return s


def moving_part(start, end):
    """The (start, end) of the part that moves furthest, hands before feet."""
    best = None
    for key in ("hands", "feet", "knees"):
        for a, b in zip(start[key], end[key]):
            d = math.dist(a, b)
            if best is None or d > best[0] + 2:
                best = (d, a, b)
    # The hips lifted or lowered are what a bridge or a squat is about.
    for key, weight in (("head", 1.0), ("hip", 1.4)):
        d = math.dist(start[key], end[key])
        if d * weight > best[0] + 2:
            best = (d, start[key], end[key])
    return best[1], best[2]


def arrow(a, b, colour, both, bulge=0.3):
    """A curved arrow from near `a` to near `b`, its head at `b` (and at `a`
    too when `both`)."""
    d = math.dist(a, b) or 1
    u = ((b[0] - a[0]) / d, (b[1] - a[1]) / d)
    # The curve bows away from the picture's middle, off the body.
    n = (-u[1], u[0])
    m = mid(a, b)
    if (m[0] + n[0] - W / 2) ** 2 + (m[1] + n[1] - H / 2) ** 2 < (m[0] - W / 2) ** 2 + \
            (m[1] - H / 2) ** 2:
        n = (-n[0], -n[1])
    pull = min(7, d * 0.15)  # a short movement keeps most of its arrow
    a2 = (a[0] + u[0] * pull, a[1] + u[1] * pull)
    b2 = (b[0] - u[0] * pull, b[1] - u[1] * pull)

    def curve(n):
        c = (m[0] + n[0] * d * bulge, m[1] + n[1] * d * bulge)
        return [((1 - t) ** 2 * a2[0] + 2 * (1 - t) * t * c[0] + t * t * b2[0],
                 (1 - t) ** 2 * a2[1] + 2 * (1 - t) * t * c[1] + t * t * b2[1])
                for t in (i / 8 for i in range(9))]
    pts = curve(n)
    if max(p[1] for p in pts) > GROUND - 8:  # never into the floor
        pts = min(pts, curve((-n[0], -n[1])), key=lambda q: max(p[1] for p in q))
        pts = [(x, min(y, GROUND - 3)) for x, y in pts]
    out = [poly(pts, "mark", colour, 3)]
    for tip, prev in ([(pts[-1], pts[-2])] + ([(pts[0], pts[1])] if both else [])):
        dx, dy = tip[0] - prev[0], tip[1] - prev[1]
        n2 = math.hypot(dx, dy) or 1
        dx, dy = dx / n2, dy / n2
        head = [(tip[0] + dx * 4, tip[1] + dy * 4), (tip[0] - dx * 5 - dy * 5, tip[1] - dy * 5 + dx * 5),
                (tip[0] - dx * 5 + dy * 5, tip[1] - dy * 5 - dx * 5)]
        out.append(poly(head, "mark", None, 0, fill=colour, closed=True))
    out[0]["from"], out[0]["to"], out[0]["both"] = a, b, both
    return out


# Seven-segment digits: the segments each digit lights, a to g.
SEGMENTS = {"0": "abcdef", "1": "bc", "2": "abdeg", "3": "abcdg", "4": "bcfg", "5": "acdfg",
            "6": "acdefg", "7": "abc", "8": "abcdefg", "9": "abcdfg"}


def digits(text, x, y, colour, w=8.0, h=14.0):
    out = []
    ends = {"a": ((0, 0), (1, 0)), "b": ((1, 0), (1, 0.5)), "c": ((1, 0.5), (1, 1)),
            "d": ((0, 1), (1, 1)), "e": ((0, 0.5), (0, 1)), "f": ((0, 0), (0, 0.5)),
            "g": ((0, 0.5), (1, 0.5))}
    for ch in text:
        for seg in SEGMENTS[ch]:
            (p, q) = ends[seg]
            out.append(poly([(x + p[0] * w, y + p[1] * h), (x + q[0] * w, y + q[1] * h)], "mark",
                            colour, 2.4))
        x += w + 5
    return out, x


def timer(value, unit, colour):
    """A hold's time, top left: a stopwatch (seconds) or a breath (breaths)
    and the number."""
    out = [rect(6, 6, 44 + 13 * len(str(value)), 26, "mark", "#ffffff", 13)]
    out[0]["fill_opacity"] = ".8"
    c = (20, 19)
    if unit == "seconds":
        out.append(circle(c, 8, "mark", stroke=INK, width=2.4))
        out.append(poly([(c[0], c[1] - 11), (c[0], c[1] - 8.5)], "mark", INK, 3))
        turn = min(value, 60) / 60 * 2 * math.pi
        arc = [(c[0] + 5.5 * math.sin(turn * i / 12), c[1] - 5.5 * math.cos(turn * i / 12))
               for i in range(13)]
        out.append(poly([c] + arc, "mark", None, 0, fill=colour, closed=True))
    else:  # a breath: three lines blown out of a mouth
        for k in (-1, 0, 1):
            out.append(poly(bezier((12, c[1] + k * 5), (16, c[1] + k * 5 - 3),
                                   (22, c[1] + k * 5 + 3), (28, c[1] + k * 5), 4),
                            "mark", colour, 2.4))
    shapes, _ = digits(str(value), 36, 12, INK)
    out += shapes
    out[0]["value"], out[0]["unit"] = value, unit
    return out


def turn_mark(j, side, colour, both):
    """A turn of the upper body: an arc in front of the waist, its head the
    way of the turn (both ways when `both`)."""
    s = j["hip"]
    d = 1 if side == "right" else -1
    pts = [(s[0] - d * 26 * math.cos(t * math.pi / 8), s[1] - 8 + 7 * math.sin(t * math.pi / 8))
           for t in range(9)]
    out = [poly(pts, "mark", colour, 3.5)]
    for tip, e in ([(pts[-1], d)] + ([(pts[0], -d)] if both else [])):
        out.append(poly([(tip[0] - e * 2, tip[1] - 5), (tip[0] - e * 2, tip[1] + 5),
                         (tip[0] + e * 6, tip[1])], "mark", None, 0, fill=colour, closed=True))
    out[0]["from"], out[0]["to"], out[0]["both"] = pts[0], pts[-1], both
    return out


def scene(moves, kind, place, background, accent, hold=None):
    """The picture as shapes: {"figures": [(joints, is_start)], "shapes":
    [...] in drawing order, "floor": y, "scale": s}."""
    positions, sides = parse_moves(moves, place)
    for name, at in positions:
        check_place(kind, at, name)
    figures = [joints(pose_of(name), floor_of(kind, at)) | {"place": at}
               for name, at in positions]
    end = figures[-1]
    start = None
    if len(figures) == 2:
        start = figures[0] = move(figures[0], planted_shift(figures[0], end))
    floor = floor_of(kind, end["place"])
    # The setting is placed by the position it holds up: the lower seat, the
    # hand that reaches furthest.
    anchor = end
    if start is not None:
        if kind == "stairs":
            anchor = min(figures, key=lambda j: j["place"] != "step")
        elif kind == "chair" and place in ("seat", "behind"):
            anchor = max(figures, key=lambda j: j["hip"][1])
        elif kind in ("wall", "table") or (kind == "chair" and place == "support"):
            face = end["face"] or 1
            anchor = max(figures, key=lambda j: front_hand(j)[0] * face) if place != "back" \
                else min(figures, key=lambda j: min(j["hip"][0], j["shoulder"][0]) * face)
    union = dict(anchor)
    if start is not None and (kind in ("mat", "beam") or (kind == "wall" and place == "back")):
        union = dict(anchor)
        union["elbows"] = start["elbows"] + end["elbows"]
        union["hands"] = start["hands"] + end["hands"]
        union["knees"] = start["knees"] + end["knees"]
        union["feet"] = start["feet"] + end["feet"]
        union["toes"] = start["toes"] + end["toes"]
    set_back, set_front = setting(kind, anchor["place"], union, accent, floor)

    ghost_ink = blend(INK, background, GHOST)
    ghost_far = blend(FAR_INK, background, GHOST)
    ghost_accent = blend(accent, background, GHOST + 0.1)
    layers = [("setting", set_back)]
    for n, fig in enumerate(figures):
        is_start = fig is start
        if carried(kind, fig["place"]):
            b, f = hand_prop(kind, fig["place"], fig, ghost_accent if is_start else accent,
                             floor_of(kind, fig["place"]))
        else:
            b, f = [], []
        body = figure_shapes(fig, ghost_ink if is_start else INK,
                             ghost_far if is_start else FAR_INK)
        for s in b + f + body:
            s["figure"] = n
        layers += [("prop", b), ("body", body), ("prop", f)]
    layers.append(("setting", set_front))

    # Fit the whole into the picture, resting on the ground; a timer keeps a
    # corner clear.
    shapes = [s for _, group in layers for s in group]
    tall = [s for s in shapes if s["kind"] == "rect" and s["h"] >= 100]  # a wall
    box = [bounds(s) for s in shapes if s not in tall]
    x0, y0 = min(b[0] for b in box), min(b[1] for b in box)
    x1 = max(b[2] for b in box)
    corner = timer(hold[0], hold[1], accent) if hold else []
    for top in (MARGIN, MARK_BAND):
        room_w, room_h = W - 2 * MARGIN, GROUND - top
        s = min(MAX_SCALE, room_w / (x1 - x0), room_h / (GROUND - y0))
        dx = W / 2 - s * (x0 + x1) / 2

        def f(p):
            return (p[0] * s + dx, GROUND + (p[1] - GROUND) * s)
        placed = [transform_shape(sh, f, s) for sh in shapes]
        if not corner or not any(overlap(bounds(sh), bounds(corner[0])) for sh in placed
                                 if not (sh["kind"] == "rect" and sh["h"] >= 100 * s)):
            break
    shapes = placed
    for sh in shapes:
        if sh["kind"] == "rect" and sh["h"] >= 100 * s:
            sh["y"], sh["h"] = MARGIN, GROUND - MARGIN
    figures = [({k: ([f(q) for q in v] if isinstance(v, list) else f(v) if isinstance(v, tuple)
                     else v) for k, v in fig.items()}, fig is start) for fig in figures]
    marks = []
    if kind == "twist" and place != "none":
        # A turn at the waist hardly moves a figure seen from the front: the
        # arc round it shows the turn.
        marks += turn_mark(figures[-1][0], place, blend(accent, "#000000", 0.8), sides)
    elif start is not None:
        a, b = moving_part(figures[0][0], figures[1][0])
        marks += arrow(a, b, blend(accent, "#000000", 0.8), sides)
    marks += corner
    return {"figures": figures, "shapes": shapes + marks, "floor": GROUND + (floor - GROUND) * s,
            "scale": s, "kind": kind, "place": place}


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def svg_shape(s):
    k = s["kind"]
    paint = ""
    if s.get("fill"):
        paint += f' fill="{s["fill"]}"'
        if s.get("fill_opacity"):
            paint += f' fill-opacity="{s["fill_opacity"]}"'
    else:
        paint += ' fill="none"'
    if s.get("stroke"):
        paint += (f' stroke="{s["stroke"]}" stroke-width="{num(s["width"])}" '
                  f'stroke-linecap="round" stroke-linejoin="round"')
    if k == "circle":
        c = s["c"]
        if abs(s["r"] - s["ry"]) < 1e-6:
            return f'<circle cx="{num(c[0])}" cy="{num(c[1])}" r="{num(s["r"])}"{paint}/>'
        return (f'<ellipse cx="{num(c[0])}" cy="{num(c[1])}" rx="{num(s["r"])}" '
                f'ry="{num(s["ry"])}"{paint}/>')
    if k == "rect":
        rx = f' rx="{num(s["rx"])}"' if s["rx"] else ""
        return (f'<rect x="{num(s["x"])}" y="{num(s["y"])}" width="{num(s["w"])}" '
                f'height="{num(s["h"])}"{rx}{paint}/>')
    d = "M" + "L".join(f"{num(x)} {num(y)}" for x, y in s["points"]) + ("z" if s["closed"] else "")
    return f'<path d="{d}"{paint}/>'


def picture(moves, kind, place, background, accent, hold=None):
    """One lesson picture as SVG text."""
    sc = scene(moves, kind, place, background, accent, hold)
    body = (f'<rect width="{W}" height="{H}" fill="{background}"/>'
            f'<rect y="{GROUND}" width="{W}" height="{H - GROUND}" fill="{accent}" '
            f'fill-opacity=".18"/>' + "".join(svg_shape(s) for s in sc["shapes"]))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {W} {H}" width="{W}" '
            f'height="{H}">{body}</svg>\n')
