"""The lesson pictures: a stick figure in a named pose, with its prop placed
by the pose. Used by gen_scenes.py.

A pose gives where the hands are (from the shoulder) and where the feet are
(from the hip); elbows and knees follow from the limb lengths, bending the way
a body bends. Whatever part of the figure is lowest rests on the ground (or on
the mat, the beam, the step), so a pose can stand, sit, kneel or lie without
saying which. A name ending in "~" is the pose mirrored.
"""

import math

W, H = 240, 180          # every lesson picture
GROUND = 160
INK = "#34495e"
FAR_INK = "#7d8fa0"      # the far arm and leg of a figure seen from the side
STROKE = 5
SCALE = 0.8              # the figure drawn at this size of the body below
HEAD = 11 * SCALE
BODY = {"thigh": 30, "shin": 30, "torso": 44, "neck": 5, "head": 11, "upper": 24, "fore": 22,
        "foot": 9}
SEAT = 32                # chair seat height above the ground
STEP = 18                # a stair's rise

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
    "hold_low": pose(0, 0, ((-8, 40), (8, 40)), STAND_F),
    "hold_low_wide": pose(0, 0, ((-24, 40), (24, 40)), STAND_F),
    "pass_waist": pose(0, 0, ((6, 36), (20, 32)), STAND_F),
    "behind_head_wide": pose(0, 0, ((-22, -14), (22, -14)), STAND_F, bend=(-1, 1)),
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
    "towel_back": pose(1, 0, ((-10, -12), (-10, 34)), STAND_S, bend=(-1, 1)),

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
    "kneel_hold": pose(1, 0, ((34, 10), (33, 12)), KNEEL),
    "all_fours": pose(1, 90, ((0, 30), (1, 30)), KNEEL),
    "bird_dog": pose(1, 90, ((46, -2), (0, 30)), ((-30, 30), (-60, -2))),
    "child": pose(1, 105, ((40, 14), (39, 15)), ((-8, 24), (-7, 25))),
    "plank_knees": pose(1, 68, ((0, 42), (1, 42)), ((-44, 26), (-43, 27))),
    "bridge": pose(1, 122, ((-40, 20), (-39, 21)), ((-24, 28), (-23, 29)), bend=(1, 1, 1, 1)),
    "lie_back": pose(1, 90, ((-44, 3), (-43, 4)), LIE, lying=True),
    "lie_reach": pose(1, 90, ((46, -2), (45, 0)), LIE, lying=True),
    "lie_knee_hug": pose(1, 90, ((-22, -20), (-20, -18)), ((-60, 1), (-6, -22)), lying=True,
                         bend=(1, 1, 1, 1)),
    "lie_hook": pose(1, 90, ((-44, 3), (-43, 4)), HOOK, lying=True, bend=(1, 1, 1, 1)),
    "lie_press": pose(1, 90, ((0, -45), (1, -44)), HOOK, lying=True, bend=(1, 1, 1, 1)),
    "lie_leg_up": pose(1, 90, ((-26, -36), (-24, -36)), ((-60, 1), (-8, -58)), lying=True),

    # Leaning on a table, seen from the side.
    "table_lean": pose(1, 40, ((32, 26), (31, 27)), ((-6, 59), (-8, 59))),
    "table_push_down": pose(1, 52, ((24, 26), (23, 27)), ((-10, 58), (-12, 58))),
    "table_stand": pose(1, 6, ((30, 34), (29, 35)), STAND_S),
    "table_squat": pose(1, 24, ((42, 12), (41, 14)), SQUAT),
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


def joints(p, lift=0):
    """The figure's joints in picture coordinates, centred later."""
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
    j = {k: ([(x * SCALE, y * SCALE) for x, y in v] if isinstance(v, list)
             else (v[0] * SCALE, v[1] * SCALE)) for k, v in j.items()}
    hip, shoulder, head = j["hip"], j["shoulder"], j["head"]
    # Whatever is lowest rests on the ground; lying, the head rests beside
    # the shoulders rather than holding them up.
    half = STROKE / 2
    low = [pt[1] + half for pt in [hip, shoulder] + j["elbows"] + j["hands"] + j["knees"]
           + j["feet"] + j["toes"]]
    if not p.get("lying"):
        low.append(head[1] + HEAD)
    dy = GROUND - lift - p.get("lift", 0) - max(low)
    return {k: ([(x, y + dy) for x, y in v] if isinstance(v, list) else (v[0], v[1] + dy))
            for k, v in j.items()} | {"face": face}


def shift(j, dx):
    return {k: ([(x + dx, y) for x, y in v] if isinstance(v, list)
                else (v[0] + dx, v[1]) if isinstance(v, tuple) else v) for k, v in j.items()}


def line(a, b, **style):
    extra = "".join(f' {k.replace("_", "-")}="{v}"' for k, v in style.items())
    return f'<line x1="{num(a[0])}" y1="{num(a[1])}" x2="{num(b[0])}" y2="{num(b[1])}"{extra}/>'


def path(points):
    return "M" + "L".join(f"{num(x)} {num(y)}" for x, y in points)


def figure_svg(j):
    """Far limbs in a lighter ink behind the body when seen from the side."""
    def limbs(side):
        out = [path([j["hip"], j["knees"][side], j["feet"][side]]
                    + ([j["toes"][side]] if j["toes"] else [])),
               path([j["shoulder"], j["elbows"][side], j["hands"][side]])]
        return out
    far = limbs(0) if j["face"] else []
    near = limbs(1) + ([] if j["face"] else limbs(0))
    h = j["head"]
    group = ('<g fill="none" stroke-width="{}" stroke-linecap="round" stroke-linejoin="round">'
             .format(STROKE))
    out = group
    if far:
        out += f'<path stroke="{FAR_INK}" d="{"".join(far)}"/>'
    out += f'<path stroke="{INK}" d="{path([j["hip"], j["shoulder"]])}{"".join(near)}"/></g>'
    return out + f'<circle cx="{num(h[0])}" cy="{num(h[1])}" r="{num(HEAD)}" fill="{INK}"/>'


def mid(a, b):
    return ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)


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


def extent(j):
    xs = [p[0] for k in ("elbows", "hands", "knees", "feet", "toes") for p in j[k]]
    xs += [j["hip"][0], j["shoulder"][0], j["head"][0] - HEAD, j["head"][0] + HEAD]
    return min(xs), max(xs)


def dumbbell(c, accent):
    x, y = c
    return (f'<g fill="{accent}"><rect x="{num(x - 9)}" y="{num(y - 6)}" width="5" height="12" '
            f'rx="1.5"/><rect x="{num(x + 4)}" y="{num(y - 6)}" width="5" height="12" rx="1.5"/>'
            f'<rect x="{num(x - 5)}" y="{num(y - 1.5)}" width="10" height="3"/></g>')


def prop(kind, place, j, accent):
    """The prop as (drawn behind the figure, drawn over it, x extent)."""
    face = j["face"] or 1
    lh, rh = j["hands"]
    fh = front_hand(j)
    foot = low_foot(j)
    x0, x1 = extent(j)
    back, front, span = "", "", (x0, x1)
    if place == "none":
        return back, front, span
    if kind == "ball":
        if place == "held":
            c, r = mid(lh, rh), 14
            c = (c[0], c[1] - 2)
        elif place == "hand":
            c, r = (fh[0] + 4 * face, fh[1] - 10), 11
        else:  # on the floor by the front foot
            r = 13
            c = (foot[0] + face * 24, GROUND - r)
        front = f'<circle cx="{num(c[0])}" cy="{num(c[1])}" r="{r}" fill="{accent}"/>'
        span = (c[0] - r, c[0] + r)
    elif kind in ("stick", "towel", "rope") and place == "taut":
        d = (rh[0] - lh[0], rh[1] - lh[1])
        n = math.hypot(*d) or 1
        ext = 12 if kind == "stick" else 7
        a = (lh[0] - d[0] / n * ext, lh[1] - d[1] / n * ext)
        b = (rh[0] + d[0] / n * ext, rh[1] + d[1] / n * ext)
        if n < 10:  # seen from the side: the ends stick out either way
            a, b = (lh[0] - 4, lh[1] - 14), (lh[0] + 4, lh[1] + 14)
        width = {"stick": 5, "towel": 9, "rope": 4}[kind]
        front = line(a, b, stroke=accent, stroke_width=width, stroke_linecap="round")
        span = (min(a[0], b[0]), max(a[0], b[0]))
    elif kind == "stick" and place == "held":
        return prop("stick", "taut", j, accent)
    elif kind == "stick":  # "cane": upright on the floor, hands on top
        top = fh if place == "cane" else rh
        x = top[0] + 2 * face
        back = line((x, top[1] - 6), (x, GROUND), stroke=accent, stroke_width=5,
                    stroke_linecap="round")
        span = (x, x)
    elif kind == "ring":
        if place == "held":
            c = mid(lh, rh)
            r = max(17, math.dist(lh, rh) / 2)
        elif place == "hand":
            r = 17
            c = (fh[0] + face * 10, fh[1] + 12)
        else:
            r = 17
            c = (foot[0] + face * 30, GROUND - 3)
            front = (f'<ellipse cx="{num(c[0])}" cy="{num(c[1])}" rx="{r}" ry="4" fill="none" '
                     f'stroke="{accent}" stroke-width="4"/>')
            return back, front, (c[0] - r, c[0] + r)
        front = (f'<circle cx="{num(c[0])}" cy="{num(c[1])}" r="{num(r)}" fill="none" '
                 f'stroke="{accent}" stroke-width="4.5"/>')
        span = (c[0] - r, c[0] + r)
    elif kind in ("mat", "beam"):
        pad = 14 if kind == "mat" else 8
        height = 5 if kind == "mat" else 9
        a, b = x0 - pad, x1 + pad
        if kind == "beam":
            a, b = min(a, foot[0] - 40), max(b, foot[0] + 40)
        back = (f'<rect x="{num(a)}" y="{GROUND - height}" width="{num(b - a)}" '
                f'height="{height}" rx="2" fill="{accent}"/>')
        span = (a, b)
    elif kind == "wall":
        if place == "back":
            edge = min(j["hip"][0], j["shoulder"][0], j["head"][0] - HEAD) \
                if face > 0 else max(j["hip"][0], j["shoulder"][0], j["head"][0] + HEAD)
            a = edge - 3 - 20 if face > 0 else edge + 3
        else:  # hands on it, in front of the figure or at its side
            a = fh[0] + 3 if face > 0 else fh[0] - 3 - 20
        back = (f'<rect x="{num(a)}" y="14" width="20" height="{GROUND - 14}" fill="{accent}"/>'
                f'<path d="M{num(a)} 50h20M{num(a)} 86h20M{num(a)} 122h20M{num(a + 10)} 14v36'
                f'M{num(a + 10)} 86v36" stroke="#ffffff" stroke-opacity=".5" stroke-width="2"/>')
        span = (a, a + 20)
    elif kind == "moves":
        if place == "legs":
            c, r = high_foot(j), 14
        elif place == "arms":
            c, r = fh, 12
        else:
            c, r = (j["hip"][0], j["hip"][1] - 20), 40
        arcs = []
        for s in ((-1, 1) if place == "body" or not j["face"] else (face,)):
            for k in (0, 1):
                x = c[0] + s * (r + 6 + 8 * k)
                arcs.append(f"M{num(x)} {num(c[1] - 10 - 4 * k)}q{num(s * 6)} "
                            f"{num(10 + 4 * k)} 0 {num(20 + 8 * k)}")
        front = (f'<path d="{"".join(arcs)}" fill="none" stroke="{accent}" stroke-width="3.5" '
                 f'stroke-linecap="round"/>')
        span = (c[0] - r - 22, c[0] + r + 22)
    elif kind == "clubs":
        sides = [0, 1] if place == "hands" else [1]
        for side in sides:
            e, h = j["elbows"][side], j["hands"][side]
            d = (h[0] - e[0], h[1] - e[1])
            n = math.hypot(*d) or 1
            tip = (h[0] + d[0] / n * 22, h[1] + d[1] / n * 22)
            front += line(h, tip, stroke=accent, stroke_width=8, stroke_linecap="round")
            span = (min(span[0], tip[0]), max(span[1], tip[0]))
    elif kind == "chair":
        if place in ("seat", "behind"):
            hx = j["hip"][0] - (30 if place == "behind" else 0) * face
            seat = (hx - 14 * face, hx + 18 * face)
            top = GROUND - SEAT
            backrest = seat[0]
        else:  # its back in front of the figure, a hand on it
            backrest = fh[0] + 2 * face
            seat = (backrest, backrest + 32 * face)
            top = GROUND - SEAT
        rest_top = min(top - 38, fh[1] + 2) if place == "support" else top - 38
        back = (f'<g stroke="{accent}" stroke-width="5" stroke-linecap="round" fill="none">'
                f'<path d="M{num(seat[0])} {GROUND}V{num(rest_top)}M{num(seat[0])} {top}'
                f'H{num(seat[1])}V{GROUND}"/></g>')
        span = (min(seat), max(seat))
    elif kind == "table":
        top = fh[1] + 4
        if place == "beside":
            a = fh[0] - 10 if face > 0 else fh[0] - 44
        else:
            a = fh[0] - 6 if face > 0 else fh[0] - 56
        b = a + 54
        back = (f'<g stroke="{accent}" stroke-width="5" stroke-linecap="round">'
                f'<path d="M{num(a)} {num(top)}H{num(b)}M{num(a + 7)} {num(top)}V{GROUND}'
                f'M{num(b - 7)} {num(top)}V{GROUND}"/></g>')
        span = (a, b)
    elif kind == "rope":
        if place == "floor":
            a, b = x0 - 30, x1 + 30
            back = (f'<path d="M{num(a)} {GROUND - 2}H{num(b)}" stroke="{accent}" '
                    f'stroke-width="4" stroke-linecap="round"/>')
            span = (a, b)
        elif place == "foot":
            f = high_foot(j)
            c = mid(lh, rh)
            front = (f'<path d="M{num(c[0])} {num(c[1])}L{num(f[0] - 3)} {num(f[1] - 2)}'
                     f'M{num(c[0])} {num(c[1])}L{num(f[0] + 3)} {num(f[1] - 2)}" '
                     f'stroke="{accent}" stroke-width="3" fill="none"/>')
        elif place in ("circle", "circle_over"):
            r = 16
            c = (fh[0] + face * (r + 2), fh[1] - 2) if place == "circle" else (fh[0], fh[1] - r)
            front = (f'<ellipse cx="{num(c[0])}" cy="{num(c[1])}" rx="{r}" ry="{r * 0.45:.1f}" '
                     f'fill="none" stroke="{accent}" stroke-width="3"/>')
            span = (c[0] - r, c[0] + r)
        else:
            if place == "under":
                bottom = max(p[1] for p in j["feet"] + j["toes"]) + 5
                c = (mid(lh, rh)[0], 2 * bottom - mid(lh, rh)[1])
            elif place == "over":
                c = (mid(lh, rh)[0], j["head"][1] - 60)
            else:  # hanging in a loop from the hands
                c = (mid(lh, rh)[0] + 10 * face, mid(lh, rh)[1] + 40)
            spread = 26
            front = (f'<path d="M{num(lh[0])} {num(lh[1])}C{num(c[0] - spread)} {num(c[1])} '
                     f'{num(c[0] + spread)} {num(c[1])} {num(rh[0])} {num(rh[1])}" fill="none" '
                     f'stroke="{accent}" stroke-width="3"/>')
            span = (c[0] - spread, c[0] + spread)
        front += "".join(
            f'<rect x="{num(h[0] - 2.5)}" y="{num(h[1] - 6)}" width="5" height="12" rx="2" '
            f'fill="{INK}"/>' for h in (lh, rh)) if place not in ("floor", "foot") else ""
    elif kind == "towel":
        f = high_foot(j)
        c = mid(lh, rh)
        front = line(c, f, stroke=accent, stroke_width=7, stroke_linecap="round",
                     stroke_opacity=".85")
    elif kind == "twist":
        s = j["shoulder"]
        d = 1 if place == "right" else -1
        arc_end = s[0] + 30 * d
        front = (f'<path d="M{num(s[0] - 30 * d)} {num(s[1] + 14)}a30 9 0 0 {0 if d > 0 else 1} '
                 f'{num(60 * d)} 0" fill="none" stroke="{accent}" stroke-width="4" '
                 f'stroke-linecap="round"/><path d="M{num(arc_end)} {num(s[1] + 14)}'
                 f'l{num(-4 * d)} -9l{num(9 * d)} 4z" fill="{accent}"/>')
        span = (s[0] - 34, s[0] + 34)
    elif kind == "stairs":
        f = high_foot(j) if place == "step" else low_foot(j)
        top = (GROUND - STEP) if place == "step" else (GROUND - STEP)
        a = f[0] - 14 * face
        # Two steps: the one the foot is on, and a higher one beyond it.
        w = 34
        pts = [(a, GROUND), (a, top), (a + w * face, top), (a + w * face, top - STEP),
               (a + 2 * w * face, top - STEP), (a + 2 * w * face, GROUND)]
        back = f'<path d="{path(pts)}z" fill="{accent}"/>'
        span = (min(a, a + 2 * w * face), max(a, a + 2 * w * face))
    elif kind == "weights":
        if place == "floor":
            x = x1 + 16 if face > 0 else x0 - 16
            front = dumbbell((x, GROUND - 6), accent) + dumbbell((x + 20 * face, GROUND - 6), accent)
            span = (min(x, x + 20 * face) - 9, max(x, x + 20 * face) + 9)
        else:
            for h in (j["hands"] if place == "hands" else [fh]):
                front += dumbbell(h, accent)
    else:
        raise ValueError(f"{kind}: no placement {place!r}")
    return back, front, (min(span[0], x0), max(span[1], x1))


def lift_for(kind, place):
    """How far the prop raises the figure off the ground."""
    if kind == "mat":
        return 5
    if kind == "beam":
        return 9
    if kind == "stairs" and place == "both":
        return STEP
    return 0


def check_place(kind, place, name):
    allowed = {
        "ball": {"held", "hand", "floor"}, "stick": {"held", "cane"},
        "ring": {"held", "hand", "floor"}, "mat": {"under"}, "beam": {"under"},
        "wall": {"hands", "back", "side"}, "moves": {"arms", "legs", "body"},
        "clubs": {"hands", "hand"}, "chair": {"seat", "behind", "support"},
        "table": {"hands", "beside"},
        "rope": {"under", "over", "hang", "taut", "floor", "foot", "circle", "circle_over"},
        "twist": {"right", "left", "none"}, "stairs": {"step", "both"},
        "towel": {"taut", "foot"}, "weights": {"hands", "hand", "floor"},
    }
    if place not in allowed[kind]:
        raise ValueError(f"{name}: a {kind} cannot be placed {place!r}")


def picture(pose_name, kind, place, background, accent):
    """One lesson picture as SVG text."""
    check_place(kind, place, pose_name)
    p = pose_of(pose_name)
    j = joints(p, lift_for(kind, place))
    _, _, (a, b) = prop(kind, place, j, accent)
    j = shift(j, W / 2 - (a + b) / 2)
    back, front, _ = prop(kind, place, j, accent)
    body = (f'<rect width="{W}" height="{H}" fill="{background}"/>'
            f'<circle cx="{W - 30}" cy="28" r="13" fill="#ffffff" fill-opacity=".7"/>'
            f'<rect y="{GROUND}" width="{W}" height="{H - GROUND}" fill="{accent}" '
            f'fill-opacity=".18"/>' + back + figure_svg(j) + front)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {W} {H}" width="{W}" '
            f'height="{H}">{body}</svg>\n')
