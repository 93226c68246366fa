"""The lessons' routines: for every lesson class, one row per page.

Each row is (movement, where the prop is, the hold's time, instruction).
The movement names poses of figures.py ("~" mirrors one): "a>b" goes from
pose a to pose b (a repetition), "a<>b" from side to side, and one pose is a
still position; "pose@place" holds the prop otherwise there for that
position. The places a prop can take are listed in figures.ALLOWED. The
hold's time, (20, "seconds") or (5, "breaths"), is the one the instruction
names, or None. An instruction says what to do, how long or how many times,
and one thing to watch for, in one or two sentences.
"""

ROUTINES = {
    "First": [
        ("hold_chest", "held", (3, "breaths"),
         "Stand with your feet hip-width apart and hold the ball at your chest. Take 3 "
         "slow breaths, keeping your shoulders down."),
        ("hold_chest>reach_up", "held", None,
         "Lift the ball slowly overhead, then lower it back to your chest. Do 8 lifts "
         "without arching your lower back."),
        ("curl>reach_fwd", "held", (5, "breaths"),
         "Reach the ball straight out in front at shoulder height and hold for 5 "
         "breaths. Do 3 holds, weight even on both feet."),
    ],
    "Eighteen": [
        ("one_arm_side", "hand", (3, "breaths"),
         "Hold the ball in one hand, arm a little away from your side. Stand tall for 3 "
         "breaths and relax your grip."),
        ("pass_waist~<>pass_waist", "held", None,
         "Pass the ball from hand to hand around your waist. Make 8 circles one way and "
         "8 the other, keeping your hips still."),
        ("side_bend_hold~<>side_bend_hold", "held", None,
         "Hold the ball overhead and lean gently to one side, then the other. Do 5 each "
         "way, only as far as is comfortable."),
    ],
    "TwentyThree": [
        ("curl>squat_hold", "held", None,
         "Hold the ball at your chest and sit back into a squat, then stand. Do 10, "
         "knees in line with your toes."),
        ("half_squat_reach", "held", (20, "seconds"),
         "Lower into a half squat with the ball held out in front and stay for 20 "
         "seconds. Rest and repeat twice, chest lifted."),
    ],
    "ThirtyEight": [
        ("side_bend_hold<>side_bend_hold~", "held", None,
         "Hold the ball overhead with long arms and draw a slow circle. Make 5 circles "
         "each way, keeping your ribs down."),
        ("one_arm_up>one_arm_side", "hand", None,
         "Lower the ball out to one side in a wide arc and pass it to the other hand "
         "overhead. Do 6 arcs, breathing out as you lower."),
    ],
    "Second": [
        ("hold_low_wide", "held", (3, "breaths"),
         "Hold the stick with a wide grip in front of your thighs. Stand tall for 3 slow "
         "breaths, arms long and relaxed."),
        ("hold_low_wide>reach_up_wide", "held", None,
         "Lift the stick overhead with straight arms, then lower it. Do 8 lifts and stop "
         "if your shoulders pinch."),
        ("reach_up_wide>behind_head_wide", "held", None,
         "Lift the stick and lower it gently behind your head to the tops of your "
         "shoulders. Do 6, keeping your neck long."),
    ],
    "Sexteen": [
        ("cane_stand", "cane", (3, "breaths"),
         "Stand the stick upright in front of you and rest a hand on top. Set your feet "
         "hip-width apart and take 3 breaths."),
        ("cane_stand>squat", "cane", None,
         "Holding the stick for balance, sit back into a squat and stand up again. Do 10 "
         "with your heels on the floor."),
    ],
    "TwentyFive": [
        ("shoulders_wide", "held", (3, "breaths"),
         "Rest the stick across the backs of your shoulders and hold it lightly. Stand "
         "tall for 3 breaths, elbows pointing down."),
        ("reach_up_wide>side_bend_wide", "held", None,
         "With the stick overhead, lean slowly to the right and come back up. Do 6 with "
         "both feet flat on the floor."),
        ("reach_up_wide>side_bend_wide~", "held", None,
         "Now lean to the left in the same way. Do 6, moving smoothly without bouncing."),
        ("hold_chest_wide_stance>reach_up_wide_stance", "held", None,
         "Stand wide and reach the stick up tall, then lower it to your chest. Do 8, "
         "breathing out on every reach."),
    ],
    "ThirtySix": [
        ("hold_chest_wide", "held", (3, "breaths"),
         "Hold the stick at chest height, hands shoulder-width apart. Stand tall for 3 "
         "breaths with your elbows under your hands."),
        ("hold_chest_wide>press_up", "held", None,
         "Press the stick straight up until your arms are long, then lower it to your "
         "chest. Do 10 with your lower back still."),
        ("curl>taut_front", "held", None,
         "Push the stick straight out in front and pull it back to your chest. Do 10, "
         "shoulders away from your ears."),
        ("curl>lunge_press", "held", None,
         "Step into a short lunge and press the stick overhead. Do 5 on each leg, front "
         "knee over your ankle."),
    ],
    "Three": [
        ("hold_low", "held", (3, "breaths"),
         "Hold the ring in both hands in front of your hips. Stand tall, feet hip-width "
         "apart, for 3 slow breaths."),
        ("side_stand>swing_up", "held", None,
         "Swing the ring forward and up to shoulder height, then let it swing back down. "
         "Do 10 easy swings and keep them smooth."),
        ("stand>one_arm_side", "hand", None,
         "Hold the ring in one hand and swing it gently out to the side and back. Do 8 "
         "with each hand, body upright."),
    ],
    "Ninteen": [
        ("hold_chest", "held", (3, "breaths"),
         "Hold the ring upright at chest height with both hands. Take 3 breaths and let "
         "your shoulders relax."),
        ("hinge_reach", "held", (5, "breaths"),
         "Hinge forward from your hips and reach the ring out ahead. Hold for 5 breaths, "
         "then stand slowly with your back long."),
    ],
    "TwentyTwo": [
        ("sit_floor_hold>sit_floor_squeeze", "held", (3, "seconds"),
         "Sit tall on the floor with your legs long and the ring at your chest. Squeeze "
         "it for 3 seconds and release, 10 times."),
        ("press_up>reach_up", "held", (3, "seconds"),
         "Stand and hold the ring overhead between your palms. Press for 3 seconds and "
         "release, 8 times, breathing throughout."),
        ("kneel_rest>kneel_hold", "held", (3, "seconds"),
         "Kneel tall and hold the ring out in front at chest height. Press for 3 "
         "seconds, 8 times, hips over your knees."),
    ],
    "ThirtyNine": [
        ("reach_fwd_high<>reach_fwd", "held", None,
         "Hold the ring out in front with straight arms and draw slow circles. Do 6 each "
         "way, keeping your shoulders low."),
        ("reach_lean_wide~<>reach_lean_wide", "held", None,
         "Stand with your feet wide and make big, slow circles overhead with the ring. "
         "Do 5 each way."),
    ],
    "Four": [
        ("lie_back", "under", (5, "breaths"),
         "Lie on your back on the mat with your arms by your sides. Breathe slowly for 5 "
         "breaths and let your shoulders rest."),
        ("lie_back>lie_reach", "under", (3, "breaths"),
         "Reach your arms overhead along the mat and point your toes away. Hold the long "
         "stretch for 3 breaths; do it 3 times."),
        ("lie_knee_hug", "under", (5, "breaths"),
         "Hug one knee gently towards your chest for 5 breaths, then switch legs. Keep "
         "your head resting on the mat."),
    ],
    "Thirteen": [
        ("hands_hips_wide", "under", (3, "breaths"),
         "Stand on the mat with your feet a little wider than your hips and your hands "
         "on your hips. Take 3 breaths."),
        ("side_stand>squat", "under", None,
         "Sit back into a squat with your arms out in front, then stand. Do 10 with your "
         "weight in your heels."),
    ],
    "TwentyEight": [
        ("all_fours", "under", (3, "breaths"),
         "Kneel on hands and knees, hands under your shoulders and knees under your "
         "hips. Hold for 3 breaths with a flat back."),
        ("all_fours>bird_dog", "under", (5, "seconds"),
         "Reach one arm forward and the opposite leg back, and hold for 5 seconds. Do 5 "
         "on each side, hips level."),
    ],
    "ThirtyThree": [
        ("child", "under", (5, "breaths"),
         "Kneel and sit back towards your heels with your arms stretched forward on the "
         "mat. Rest here for 5 slow breaths."),
        ("plank_knees", "under", (15, "seconds"),
         "Walk your hands forward into a plank on your knees. Hold for 15 seconds with "
         "your back flat."),
        ("lie_hook>bridge", "under", None,
         "Lie on your back, knees bent, and lift your hips into a bridge. Do 8 slow "
         "lifts, shoulders on the mat."),
        ("lie_hook", "under", (5, "breaths"),
         "Lie with your knees bent and feet flat, arms by your sides. Finish with 5 slow "
         "breaths, letting your back relax."),
    ],
    "Fifth": [
        ("reach_fwd", "hands", (3, "breaths"),
         "Stand an arm's length from the wall with your palms on it at shoulder height. "
         "Take 3 slow breaths, feet hip-width apart."),
        ("reach_fwd>wall_reach_up", "hands", None,
         "Walk your fingers up the wall as high as is comfortable, then back down. Do 6 "
         "with your heels on the floor."),
        ("wall_angel_low>wall_angel", "back", None,
         "With your back to the wall, slide your arms up and down it, elbows bent. Do 8, "
         "lower back close to the wall."),
    ],
    "Twelve": [
        ("side_stand", "back", (3, "breaths"),
         "Stand with your back against the wall and your feet a step in front of you. "
         "Take 3 breaths, arms relaxed."),
        ("side_stand>wall_sit_high", "back", (10, "seconds"),
         "Slide a little way down the wall and hold for 10 seconds, then slide up. Do 5, "
         "knees behind your toes."),
        ("side_stand>wall_sit", "back", (20, "seconds"),
         "Slide down until your thighs are at most level with the floor and hold for up "
         "to 20 seconds. Do 3; rest when your legs tire."),
    ],
    "TwentyNine": [
        ("hand_fwd", "hands", (3, "breaths"),
         "Stand facing the wall and rest one hand on it for balance. Take 3 breaths with "
         "your feet hip-width apart."),
        ("hand_fwd>lunge_hand_fwd", "hands", None,
         "Step one foot back and bend both knees into a lunge, then step in. Do 8 on "
         "each leg, front knee over your ankle."),
        ("hand_fwd>deep_lunge_hand_fwd", "hands", (10, "seconds"),
         "Lower into the lunge and hold for 10 seconds before rising. Do 3 on each leg "
         "with your chest upright."),
        ("calf_stretch", "hands", (20, "seconds"),
         "Put both hands on the wall, step one foot back and press that heel down. Hold "
         "for 20 seconds on each leg."),
        ("hand_fwd>knee_lift_hand_fwd", "hands", None,
         "With a hand on the wall, lift one knee to hip height and lower it. Do 10 on "
         "each leg, standing tall."),
        ("reach_fwd>wall_push", "hands", None,
         "Finish with wall push-ups: bend your elbows to lean in, then push back. Do 10, "
         "body in one straight line."),
    ],
    "ThirtyTwo": [
        ("wall_reach_lean", "hands", (15, "seconds"),
         "Place your hands high on the wall and lean your chest gently towards it. Hold "
         "for 15 seconds, neck relaxed."),
        ("hinge_fwd", "hands", (5, "breaths"),
         "Walk your feet back and fold forward with your hands on the wall at hip "
         "height. Hold for 5 breaths, knees soft."),
        ("wall_sit_arms", "back", (15, "seconds"),
         "Slide into a short wall sit and reach your arms forward. Hold for 15 seconds, "
         "breathing steadily."),
        ("calf_flat_fwd>calf_raise_fwd", "hands", None,
         "Rest your hands on the wall and rise onto your toes, then lower slowly. Do 12 "
         "with your ankles straight."),
        ("side_bend_wall", "side", (15, "seconds"),
         "Stand side-on with one hand on the wall and reach the other arm up and over. "
         "Hold for 15 seconds on each side."),
        ("back_reach_up", "back", (3, "breaths"),
         "Stand tall with your back against the wall and reach both arms overhead. Hold "
         "for 3 breaths, chin level."),
    ],
    "Sixth": [
        ("march", "legs", (30, "seconds"),
         "March on the spot, lifting your knees gently and swinging your arms. Keep "
         "going for 30 seconds at an easy pace."),
        ("arms_out_high<>arms_out", "arms", None,
         "Stand tall and make small circles with your arms out to the sides. Do 10 "
         "forwards and 10 back, shoulders down."),
        ("side_step~<>side_step", "legs", (30, "seconds"),
         "Step side to side, bringing your feet together each time. Keep going for 30 "
         "seconds and land softly."),
    ],
    "Fourteen": [
        ("stand>star", "arms", None,
         "Step one foot out to the side and raise both arms into a star, then step back "
         "in. Do 10, alternating sides."),
        ("stand>star_wide", "body", None,
         "Make the star bigger: step wide and reach high, then bring it all back in. Do "
         "10 at your own pace, knees soft."),
    ],
    "TwentySeven": [
        ("side_stand>knee_lift", "legs", None,
         "Lift one knee towards hip height and lower it, then the other. Do 20 in all, "
         "standing tall without leaning back."),
        ("stand>knee_to_hand", "legs", None,
         "Lift your knee and touch it with the opposite hand. Do 10 on each side at a "
         "steady pace, back upright."),
    ],
    "ThirtyFour": [
        ("reach_up>stand", "arms", None,
         "Reach both arms up high, then sweep them down by your sides. Do 8 with slow "
         "breaths."),
        ("stand>side_lunge", "legs", None,
         "Step out to the side, bending that knee, and push back to standing. Do 6 on "
         "each side, toes pointing forward."),
        ("side_stand>squat", "body", None,
         "Do 10 easy squats, reaching your arms forward as you sit back. Keep your heels "
         "down."),
        ("heel_flick", "legs", (30, "seconds"),
         "Walk on the spot lifting your heels towards your seat. Keep going for 30 "
         "seconds, light on your feet."),
        ("arms_bent_chest_turn~<>arms_bent_chest_turn", "arms", None,
         "Turn your upper body gently side to side, arms at chest height. Do 10 turns "
         "with your hips facing forward."),
        ("stand>arms_v", "arms", (5, "breaths"),
         "Finish standing still: lift your arms wide as you breathe in and lower them as "
         "you breathe out. Do 5 breaths."),
    ],
    "Seventh": [
        ("stand", "hands", (3, "breaths"),
         "Hold a light club in each hand, arms relaxed by your sides. Stand tall for 3 "
         "breaths with a loose grip."),
        ("side_stand>swing_up", "hands", None,
         "Swing both clubs forward and up to shoulder height, then let them swing back. "
         "Do 10, smooth and controlled."),
        ("stand>arms_out", "hands", None,
         "Swing the clubs out to the sides to shoulder height and back down. Do 10, "
         "keeping your wrists firm."),
    ],
    "Fifteen": [
        ("clubs_ready", "hands", (3, "breaths"),
         "Hold the clubs upright in front of your chest, elbows bent. Take 3 breaths and "
         "relax your grip."),
        ("one_arm_side<>one_arm_over", "hand", None,
         "Draw a slow circle with one club beside your body, arm long. Do 5 each way "
         "with each arm, shoulders level."),
        ("clubs_shoulder>press_up", "hands", None,
         "Lift both clubs overhead and draw small circles with your wrists. Do 8, ribs "
         "down and elbows soft."),
    ],
    "TwentySix": [
        ("clubs_shoulder", "hands", (3, "breaths"),
         "Hold the clubs at your shoulders, elbows down and out. Stand tall, feet "
         "hip-width apart, for 3 breaths."),
        ("clubs_shoulder>arms_v", "hands", None,
         "Press both clubs up and out overhead, then lower them to your shoulders. Do 10 "
         "without arching your lower back."),
        ("side_stand>lunge", "hands", None,
         "Hold the clubs by your sides and step back into a lunge. Do 6 on each leg, "
         "front knee over your ankle."),
    ],
    "ThirtyFive": [
        ("side_bend_one~<>side_bend_one", "hand", None,
         "Hold one club overhead and lean gently away from it. Do 5 to each side, moving "
         "slowly."),
        ("reach_fwd>squat", "hands", None,
         "Hold both clubs out in front and sit back into a squat. Do 8 with the clubs "
         "level and your chest lifted."),
    ],
    "Eight": [
        ("sit_crossed", "seat", (3, "breaths"),
         "Sit near the front of a sturdy chair, feet flat, arms crossed on your chest. "
         "Sit tall for 3 breaths."),
        ("sit_crossed>side_crossed", "seat", None,
         "Lean forward from your hips and press through your feet to stand, then sit "
         "down slowly. Do 8 in all."),
        ("side_crossed", "behind", None,
         "Stand fully upright at the top of each rise before you sit. Rest after 8, and "
         "make sure the chair cannot slide."),
    ],
    "Seventeen": [
        ("sit_reach_up", "seat", (3, "breaths"),
         "Sit tall on the chair and reach both arms overhead. Hold for 3 breaths with "
         "your feet flat on the floor."),
        ("sit_reach_fwd", "seat", (5, "breaths"),
         "Reach both arms forward at shoulder height, leaning a little from your hips. "
         "Hold for 5 breaths, then sit up."),
        ("sit_reach_down", "seat", (3, "breaths"),
         "Slide your hands down your shins as far as is comfortable. Hold for 3 breaths "
         "and roll up slowly."),
    ],
    "TwentyFour": [
        ("reach_fwd", "behind", (3, "breaths"),
         "Stand with your back to a sturdy chair, feet hip-width apart, arms forward for "
         "balance. Take 3 breaths."),
        ("reach_fwd>squat", "seat", None,
         "Sit back slowly until you lightly touch the seat, then stand without resting. "
         "Do 10, knees in line with your toes."),
        ("calf_flat_low>calf_raise_low", "support", None,
         "Stand behind the chair holding its back and rise onto your toes, then lower. "
         "Do 12 slow rises."),
    ],
    "ThirtySeven": [
        ("sit_leg_out", "seat", (20, "seconds"),
         "Sit near the front of the chair with one leg out straight, heel down. Lean "
         "forward a little for 20 seconds on each leg."),
        ("sit_twist", "seat", (3, "breaths"),
         "Sit tall and turn gently to one side, holding the chair's back. Hold for 3 "
         "breaths each side, turning from your waist."),
    ],
    "Ninth": [
        ("table_lean", "hands", None,
         "Face a sturdy table with your hands on its edge, shoulder-width apart. Walk "
         "your feet back until your body is one slope."),
        ("table_lean>table_push_down", "hands", None,
         "Bend your elbows to lower your chest towards the table, then push back up. Do "
         "8, body straight from head to heels."),
        ("table_stand", "hands", None,
         "Walk your feet back in and stand tall with your hands resting on the table. "
         "Shake your arms loose for a few seconds."),
    ],
    "Eleventh": [
        ("hand_side_reach_up", "beside", (3, "breaths"),
         "Stand beside the table with one hand on it and reach the other arm overhead. "
         "Hold for 3 breaths, then switch sides."),
        ("hinge_fwd", "hands", (5, "breaths"),
         "Put both hands on the table and walk back, folding at your hips until your "
         "back is flat. Hold for 5 breaths, knees soft."),
    ],
    "Thirty": [
        ("calf_stretch_low", "hands", (20, "seconds"),
         "With your hands on the table, step one foot back and press that heel down. "
         "Hold for 20 seconds on each leg."),
        ("hand_side>hand_side_knee", "beside", None,
         "Hold the table with one hand and lift the other knee towards hip height. Do 10 "
         "on each leg, standing tall."),
    ],
    "ThirtyOne": [
        ("table_stand>table_squat", "hands", None,
         "Hold the table edge with both hands and sit back into a squat, then rise. Do 8 "
         "with your heels down."),
        ("hand_side>hand_side_leg_out", "beside", None,
         "With one hand on the table, lift the other leg out to the side and lower it. "
         "Do 10 on each leg, toes forward."),
        ("table_lean_stand>table_leg_back", "hands", None,
         "Rest your hands on the table and lift one leg back a little, then lower it. Do "
         "10 on each leg without arching your back."),
        ("calf_flat_low>calf_raise_low", "hands", None,
         "Rest your hands on the table and rise onto your toes, then lower slowly. Do "
         "12, ankles steady."),
        ("hand_side", "beside", (5, "breaths"),
         "Stand tall beside the table with one hand resting on it. Finish with 5 slow "
         "breaths, letting your shoulders drop."),
    ],
    "Tenth": [
        ("rope_ready", "under", None,
         "Hold a handle in each hand with the rope behind your heels. Stand tall with "
         "your elbows close to your sides."),
        ("side_stand@over>skip@under", "over", None,
         "Swing the rope over and hop lightly as it passes under your feet. Do 20 easy "
         "skips, landing softly on the balls of your feet."),
        ("side_stand@under>skip@over", "under", None,
         "Rest, then do 2 more rounds of 20. Keep the hops small and let your wrists do "
         "the turning."),
    ],
    "Twenty": [
        ("side_bend_hold~<>side_bend_hold", "taut", None,
         "Fold the rope in half and hold it taut overhead. Lean gently to each side, 5 "
         "times each way."),
        ("taut_turn~<>taut_turn", "taut", None,
         "Hold the folded rope taut in front at shoulder height and turn slowly side to "
         "side. Do 10 turns with your hips still."),
    ],
    "TwentyOne": [
        ("march", "floor", (30, "seconds"),
         "Lay the rope straight on the floor and march on the spot beside it for 30 "
         "seconds to warm up."),
        ("side_step~<>side_step", "floor", None,
         "Step sideways over the rope and back again. Do 10 each way, lifting your feet "
         "clear of the rope."),
        ("side_stand>lunge", "floor", None,
         "Step forward over the rope into a lunge and step back. Do 6 on each leg, front "
         "knee over your ankle."),
        ("side_stand@over>skip_one@under", "under", None,
         "Pick up the rope and skip on one foot for 10 turns, then the other. Go slowly "
         "and stop if you lose the rhythm."),
        ("skip_jog", "over", (30, "seconds"),
         "Skip with a light jogging step, one foot at a time, for 30 seconds. Keep your "
         "elbows close to your sides."),
        ("march_low", "hang", (30, "seconds"),
         "Finish by walking on the spot for 30 seconds, holding the rope loosely and "
         "breathing easily."),
    ],
    "Fourty": [
        ("one_arm_circle_high<>one_arm_circle", "circle", None,
         "Hold both handles in one hand and swing the rope in circles at your side. Do "
         "10 circles with a relaxed arm."),
        ("one_arm_circle_high~<>one_arm_circle~", "circle", None,
         "Swap hands and circle the rope on the other side for 10 turns. Keep the rope "
         "clear of your feet."),
        ("one_arm_over<>one_arm_up", "circle_over", None,
         "Circle the rope slowly overhead with one hand, 5 turns with each hand. Keep "
         "plenty of space around you."),
    ],
    "FourtyOne": [
        ("side_press_up>lunge_taut_up", "taut", None,
         "Hold the folded rope taut overhead and step back into a lunge. Do 6 on each "
         "leg with your chest upright."),
        ("lunge>lunge_arms_fwd", "taut", None,
         "In the lunge, hold the rope out in front and turn gently towards your front "
         "knee. Do 5 on each side."),
        ("hold_chest_wide>side_lunge_taut", "taut", None,
         "Step into a side lunge with the rope taut at your chest, then push back. Do 6 "
         "on each side, both feet flat."),
    ],
    "FourtyTwo": [
        ("hinge_taut", "taut", (5, "breaths"),
         "Hold the folded rope taut and fold forward from your hips, sliding it down "
         "your thighs. Hold for 5 breaths and rise slowly."),
        ("lie_leg_up", "foot", (20, "seconds"),
         "Lie on your back with the rope looped around one raised foot. Hold for 20 "
         "seconds on each leg, the other leg relaxed."),
    ],
    "pechidaksath": [
        ("hands_hips", "none", (3, "breaths"),
         "Stand with your feet hip-width apart and your hands on your hips. Take 3 slow "
         "breaths and stand tall."),
        ("arms_bent_chest>arms_bent_chest_turn", "right", None,
         "Lift your arms to chest height, elbows bent, and turn slowly to the right and "
         "back. Do 5."),
        ("arms_bent_chest>arms_bent_chest_turn~", "left", None,
         "Now turn slowly to the left and back, 5 times. Turn from your waist with your "
         "hips facing forward."),
        ("arms_out_turn~<>arms_out_turn", "right", None,
         "Open your arms out to the sides and turn gently side to side. Do 10 turns, "
         "arms at shoulder height."),
        ("half_squat_turn~<>half_squat_turn", "left", None,
         "Bend your knees a little and twist side to side with your arms loose. Do 10, "
         "knees pointing forward."),
        ("wrap~<>wrap", "left", None,
         "Let your arms swing loosely around your body as you turn. Do 10 easy swings, "
         "letting your heels lift if it helps."),
        ("stand", "none", (3, "breaths"),
         "Finish standing still with your arms by your sides. Take 3 slow breaths and "
         "notice how you stand."),
    ],
    "sakaatksath": [
        ("stand", "under", (20, "seconds"),
         "Stand on a low, flat board or a line with your feet together, a chair within "
         "reach. Hold for 20 seconds, eyes ahead."),
        ("arms_out", "under", (20, "seconds"),
         "Lift your arms out to the sides and hold for 20 seconds. Keep a chair or wall "
         "close by in case you need it."),
        ("heel_toe", "under", (15, "seconds"),
         "Place one foot straight in front of the other, heel to toe. Hold for 15 "
         "seconds, then swap feet."),
        ("one_leg", "under", (10, "seconds"),
         "Stand on one foot with the other just off the floor. Hold for 10 seconds on "
         "each side, standing knee soft."),
        ("tree", "under", (10, "seconds"),
         "Rest one foot against your other ankle or calf, never the knee, palms "
         "together. Hold for 10 seconds each side."),
        ("side_stand>knee_lift_arms", "under", (5, "seconds"),
         "Lift one knee to hip height and hold for 5 seconds. Do 3 on each leg and lower "
         "slowly."),
    ],
    "seerioksath": [
        ("step_up", "step", None,
         "Stand facing the bottom step and place one whole foot on it. Hold a handrail "
         "if there is one."),
        ("step_up@step>side_stand@both", "both", None,
         "Press through that foot to step up, bring the other foot up, then step down. "
         "Do 10 on each leg."),
        ("step_up@step>knee_lift@both", "both", None,
         "Step up and lift the other knee to hip height before stepping down. Do 8 on "
         "each leg, eyes on the step."),
    ],
    "tooliyeksath": [
        ("reach_up_wide", "taut", (3, "breaths"),
         "Hold a towel taut overhead, hands wide apart. Stretch up tall for 3 breaths "
         "with your arms straight."),
        ("towel_back", "taut", (15, "seconds"),
         "Hold the towel behind your back, one hand over your shoulder and one at your "
         "waist. Pull gently for 15 seconds, then swap."),
        ("lie_leg_up", "foot", (20, "seconds"),
         "Lie on your back with the towel around one raised foot. Hold for 20 seconds on "
         "each leg, knee slightly bent."),
    ],
    "warzishksath": [
        ("march", "floor", (60, "seconds"),
         "Warm up by marching on the spot for one minute, swinging your arms. Leave the "
         "light weights on the floor for now."),
        ("side_stand", "hands", None,
         "Pick up a light weight in each hand and stand tall. Bend your knees to lift "
         "them, not your back."),
        ("side_stand>curl", "hands", None,
         "Curl the weights up towards your shoulders and lower them slowly. Do 10 with "
         "your elbows close to your sides."),
        ("clubs_shoulder>press_up", "hands", None,
         "Press the weights straight up overhead and lower them to your shoulders. Do 10 "
         "without arching your lower back."),
        ("stand>arms_out", "hands", None,
         "Raise the weights out to the sides to shoulder height and lower slowly. Do 8 "
         "with your elbows soft."),
        ("side_stand>squat_arms_down", "hands", None,
         "Hold the weights at your sides and sit back into a squat. Do 10, knees in line "
         "with your toes."),
        ("side_stand>lunge", "hands", None,
         "Step back into a lunge with the weights at your sides. Do 6 on each leg, front "
         "knee over your ankle."),
        ("hinge>row", "hands", None,
         "Hinge forward with a flat back and pull the weights up to your ribs. Do 10 "
         "slow rows, neck long."),
        ("side_stand>hinge", "hands", None,
         "Hinge at your hips and lower the weights down the front of your legs, then "
         "stand. Do 10 with a flat back."),
        ("side_stand>calf_raise", "hands", None,
         "Rise onto your toes with the weights at your sides and lower slowly. Do 12, "
         "ankles straight."),
        ("lie_hook>bridge", "floor", None,
         "Put the weights down, lie on your back and lift your hips into a bridge. Do "
         "10, shoulders on the floor."),
        ("lie_hook_chest>lie_press", "hands", None,
         "Lying with knees bent, press the weights up above your chest and lower slowly. "
         "Do 10 with straight wrists."),
        ("plank_knees", "floor", (15, "seconds"),
         "Turn over into a plank on your knees, hands under your shoulders. Hold for 15 "
         "seconds with a flat back."),
        ("all_fours>bird_dog", "floor", None,
         "On hands and knees, reach one arm forward and the other leg back. Do 5 on each "
         "side, moving slowly."),
        ("stand>side_bend_down", "hand", None,
         "Stand with one weight in one hand and lean gently towards it, then back up. Do "
         "8 on each side."),
        ("sit_floor_fold", "floor", (20, "seconds"),
         "Sit on the floor with your legs long and reach towards your toes. Hold for 20 "
         "seconds, breathing out as you reach."),
        ("lie_back", "floor", (5, "breaths"),
         "Lie on your back with your arms by your sides and rest. Finish with 5 slow "
         "breaths."),
    ],
}
