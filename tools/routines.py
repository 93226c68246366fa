"""The lessons' routines: for every lesson class, one row per page.

Each row is (pose, where the prop is, instruction). Poses are named in
figures.py ("~" mirrors one); the places a prop can take are listed in
figures.check_place. An instruction says what to do, how long or how many
times, and one thing to watch for, in one or two sentences.
"""

ROUTINES = {
    # Ball
    "First": [  # Lift and reach
        ("hold_chest", "held", "Stand with your feet hip-width apart and hold the ball at your "
         "chest. Take 3 slow breaths, keeping your shoulders down."),
        ("reach_up", "held", "Lift the ball slowly overhead, then lower it back to your chest. "
         "Do 8 lifts without arching your lower back."),
        ("reach_fwd", "held", "Reach the ball straight out in front at shoulder height and hold "
         "for 5 breaths. Do 3 holds, weight even on both feet."),
    ],
    "Eighteen": [  # Side pass
        ("one_arm_side", "hand", "Hold the ball in one hand, arm a little away from your side. "
         "Stand tall for 3 breaths and relax your grip."),
        ("pass_waist", "held", "Pass the ball from hand to hand around your waist. Make 8 circles "
         "one way and 8 the other, keeping your hips still."),
        ("side_bend_hold", "held", "Hold the ball overhead and lean gently to one side, then the "
         "other. Do 5 each way, only as far as is comfortable."),
    ],
    "TwentyThree": [  # Squat and hold
        ("squat_hold", "held", "Hold the ball at your chest and sit back into a squat, then stand. "
         "Do 10, knees in line with your toes."),
        ("half_squat_reach", "held", "Lower into a half squat with the ball held out in front and "
         "stay for 20 seconds. Rest and repeat twice, chest lifted."),
    ],
    "ThirtyEight": [  # Overhead circle
        ("side_bend_hold~", "held", "Hold the ball overhead with long arms and draw a slow circle. "
         "Make 5 circles each way, keeping your ribs down."),
        ("arms_v", "hand", "Lower the ball out to one side in a wide arc and pass it to the other "
         "hand overhead. Do 6 arcs, breathing out as you lower."),
    ],

    # Stick
    "Second": [  # Shoulder opener
        ("hold_low_wide", "held", "Hold the stick with a wide grip in front of your thighs. Stand "
         "tall for 3 slow breaths, arms long and relaxed."),
        ("reach_up_wide", "held", "Lift the stick overhead with straight arms, then lower it. Do 8 "
         "lifts and stop if your shoulders pinch."),
        ("behind_head_wide", "held", "Lift the stick and lower it gently behind your head to the "
         "tops of your shoulders. Do 6, keeping your neck long."),
    ],
    "Sexteen": [  # Stick squat
        ("cane_stand", "cane", "Stand the stick upright in front of you and rest a hand on top. "
         "Set your feet hip-width apart and take 3 breaths."),
        ("squat", "cane", "Holding the stick for balance, sit back into a squat and stand up "
         "again. Do 10 with your heels on the floor."),
    ],
    "TwentyFive": [  # Side reach
        ("shoulders_wide", "held", "Rest the stick across the backs of your shoulders and hold it "
         "lightly. Stand tall for 3 breaths, elbows pointing down."),
        ("side_bend_wide", "held", "With the stick overhead, lean slowly to the right and come back "
         "up. Do 6 with both feet flat on the floor."),
        ("side_bend_wide~", "held", "Now lean to the left in the same way. Do 6, moving smoothly "
         "without bouncing."),
        ("reach_up_wide_stance", "held", "Stand wide and reach the stick up tall, then lower it "
         "to your chest. Do 8, breathing out on every reach."),
    ],
    "ThirtySix": [  # Long press
        ("hold_chest_wide", "held", "Hold the stick at chest height, hands shoulder-width apart. "
         "Stand tall for 3 breaths with your elbows under your hands."),
        ("press_up", "held", "Press the stick straight up until your arms are long, then lower it "
         "to your chest. Do 10 with your lower back still."),
        ("taut_front", "held", "Push the stick straight out in front and pull it back to your "
         "chest. Do 10, shoulders away from your ears."),
        ("lunge_press", "held", "Step into a short lunge and press the stick overhead. Do 5 on "
         "each leg, front knee over your ankle."),
    ],

    # Ring
    "Three": [  # Ring swing
        ("hold_low", "held", "Hold the ring in both hands in front of your hips. Stand tall, feet "
         "hip-width apart, for 3 slow breaths."),
        ("swing_up", "held", "Swing the ring forward and up to shoulder height, then let it swing "
         "back down. Do 10 easy swings and keep them smooth."),
        ("one_arm_side", "hand", "Hold the ring in one hand and swing it gently out to the side "
         "and back. Do 8 with each hand, body upright."),
    ],
    "Ninteen": [  # Reach through
        ("hold_chest", "held", "Hold the ring upright at chest height with both hands. Take 3 "
         "breaths and let your shoulders relax."),
        ("hinge_reach", "held", "Hinge forward from your hips and reach the ring out ahead. Hold "
         "for 5 breaths, then stand slowly with your back long."),
    ],
    "TwentyTwo": [  # Ring press
        ("sit_floor_hold", "held", "Sit tall on the floor with your legs long and the ring at your "
         "chest. Squeeze it for 3 seconds and release, 10 times."),
        ("reach_up", "held", "Stand and hold the ring overhead between your palms. Press for 3 "
         "seconds and release, 8 times, breathing throughout."),
        ("kneel_hold", "held", "Kneel tall and hold the ring out in front at chest height. Press "
         "for 3 seconds, 8 times, hips over your knees."),
    ],
    "ThirtyNine": [  # Ring circles
        ("reach_fwd", "held", "Hold the ring out in front with straight arms and draw slow "
         "circles. Do 6 each way, keeping your shoulders low."),
        ("reach_up_wide_stance", "held", "Stand with your feet wide and make big, slow circles "
         "overhead with the ring. Do 5 each way."),
    ],

    # Mat
    "Four": [  # Morning stretch
        ("lie_back", "under", "Lie on your back on the mat with your arms by your sides. Breathe "
         "slowly for 5 breaths and let your shoulders rest."),
        ("lie_reach", "under", "Reach your arms overhead along the mat and point your toes away. "
         "Hold the long stretch for 3 breaths; do it 3 times."),
        ("lie_knee_hug", "under", "Hug one knee gently towards your chest for 5 breaths, then "
         "switch legs. Keep your head resting on the mat."),
    ],
    "Thirteen": [  # Mat squat
        ("hands_hips_wide", "under", "Stand on the mat with your feet a little wider than your "
         "hips and your hands on your hips. Take 3 breaths."),
        ("squat", "under", "Sit back into a squat with your arms out in front, then stand. Do 10 "
         "with your weight in your heels."),
    ],
    "TwentyEight": [  # Reach and hold
        ("all_fours", "under", "Kneel on hands and knees, hands under your shoulders and knees "
         "under your hips. Hold for 3 breaths with a flat back."),
        ("bird_dog", "under", "Reach one arm forward and the opposite leg back, and hold for 5 "
         "seconds. Do 5 on each side, hips level."),
    ],
    "ThirtyThree": [  # Mat flow
        ("child", "under", "Kneel and sit back towards your heels with your arms stretched "
         "forward on the mat. Rest here for 5 slow breaths."),
        ("plank_knees", "under", "Walk your hands forward into a plank on your knees. Hold for 15 "
         "seconds with your back flat."),
        ("bridge", "under", "Lie on your back, knees bent, and lift your hips into a bridge. Do 8 "
         "slow lifts, shoulders on the mat."),
        ("lie_hook", "under", "Lie with your knees bent and feet flat, arms by your sides. Finish "
         "with 5 slow breaths, letting your back relax."),
    ],

    # Wall
    "Fifth": [  # Wall reach
        ("reach_fwd", "hands", "Stand an arm's length from the wall with your palms on it at "
         "shoulder height. Take 3 slow breaths, feet hip-width apart."),
        ("wall_reach_up", "hands", "Walk your fingers up the wall as high as is comfortable, then "
         "back down. Do 6 with your heels on the floor."),
        ("wall_angel", "back", "With your back to the wall, slide your arms up and down it, "
         "elbows bent. Do 8, lower back close to the wall."),
    ],
    "Twelve": [  # Wall squat
        ("side_stand", "back", "Stand with your back against the wall and your feet a step in "
         "front of you. Take 3 breaths, arms relaxed."),
        ("wall_sit_high", "back", "Slide a little way down the wall and hold for 10 seconds, then "
         "slide up. Do 5, knees behind your toes."),
        ("wall_sit", "back", "Slide down until your thighs are at most level with the floor and "
         "hold for up to 20 seconds. Do 3; rest when your legs tire."),
    ],
    "TwentyNine": [  # Wall lunge
        ("hand_fwd", "hands", "Stand facing the wall and rest one hand on it for balance. Take 3 "
         "breaths with your feet hip-width apart."),
        ("lunge_hand_fwd", "hands", "Step one foot back and bend both knees into a lunge, then "
         "step in. Do 8 on each leg, front knee over your ankle."),
        ("deep_lunge_hand_fwd", "hands", "Lower into the lunge and hold for 10 seconds before "
         "rising. Do 3 on each leg with your chest upright."),
        ("calf_stretch", "hands", "Put both hands on the wall, step one foot back and press that "
         "heel down. Hold for 20 seconds on each leg."),
        ("knee_lift_hand_fwd", "hands", "With a hand on the wall, lift one knee to hip height and "
         "lower it. Do 10 on each leg, standing tall."),
        ("wall_push", "hands", "Finish with wall push-ups: bend your elbows to lean in, then push "
         "back. Do 10, body in one straight line."),
    ],
    "ThirtyTwo": [  # Wall flow
        ("wall_reach_lean", "hands", "Place your hands high on the wall and lean your chest gently "
         "towards it. Hold for 15 seconds, neck relaxed."),
        ("hinge_fwd", "hands", "Walk your feet back and fold forward with your hands on the wall "
         "at hip height. Hold for 5 breaths, knees soft."),
        ("wall_sit_arms", "back", "Slide into a short wall sit and reach your arms forward. Hold "
         "for 15 seconds, breathing steadily."),
        ("calf_raise_fwd", "hands", "Rest your hands on the wall and rise onto your toes, then "
         "lower slowly. Do 12 with your ankles straight."),
        ("side_bend_wall", "side", "Stand side-on with one hand on the wall and reach the other "
         "arm up and over. Hold for 15 seconds on each side."),
        ("back_reach_up", "back", "Stand tall with your back against the wall and reach both arms "
         "overhead. Hold for 3 breaths, chin level."),
    ],

    # Movement
    "Sixth": [  # Warm up
        ("march", "legs", "March on the spot, lifting your knees gently and swinging your arms. "
         "Keep going for 30 seconds at an easy pace."),
        ("arms_out", "arms", "Stand tall and make small circles with your arms out to the sides. "
         "Do 10 forwards and 10 back, shoulders down."),
        ("side_step", "legs", "Step side to side, bringing your feet together each time. Keep "
         "going for 30 seconds and land softly."),
    ],
    "Fourteen": [  # Star steps
        ("star", "arms", "Step one foot out to the side and raise both arms into a star, then step "
         "back in. Do 10, alternating sides."),
        ("star_wide", "body", "Make the star bigger: step wide and reach high, then bring it all "
         "back in. Do 10 at your own pace, knees soft."),
    ],
    "TwentySeven": [  # Knee lifts
        ("knee_lift", "legs", "Lift one knee towards hip height and lower it, then the other. Do "
         "20 in all, standing tall without leaning back."),
        ("knee_to_hand", "legs", "Lift your knee and touch it with the opposite hand. Do 10 on "
         "each side at a steady pace, back upright."),
    ],
    "ThirtyFour": [  # Moving flow
        ("reach_up", "arms", "Reach both arms up high, then sweep them down by your sides. Do 8 "
         "with slow breaths."),
        ("side_lunge", "legs", "Step out to the side, bending that knee, and push back to "
         "standing. Do 6 on each side, toes pointing forward."),
        ("squat", "body", "Do 10 easy squats, reaching your arms forward as you sit back. Keep "
         "your heels down."),
        ("heel_flick", "legs", "Walk on the spot lifting your heels towards your seat. Keep going "
         "for 30 seconds, light on your feet."),
        ("arms_bent_chest", "arms", "Turn your upper body gently side to side, arms at chest "
         "height. Do 10 turns with your hips facing forward."),
        ("arms_v", "arms", "Finish standing still: lift your arms wide as you breathe in and lower "
         "them as you breathe out. Do 5 breaths."),
    ],

    # Clubs
    "Seventh": [  # Club swing
        ("stand", "hands", "Hold a light club in each hand, arms relaxed by your sides. Stand tall "
         "for 3 breaths with a loose grip."),
        ("swing_up", "hands", "Swing both clubs forward and up to shoulder height, then let them "
         "swing back. Do 10, smooth and controlled."),
        ("arms_out", "hands", "Swing the clubs out to the sides to shoulder height and back down. "
         "Do 10, keeping your wrists firm."),
    ],
    "Fifteen": [  # Club circles
        ("clubs_ready", "hands", "Hold the clubs upright in front of your chest, elbows bent. Take "
         "3 breaths and relax your grip."),
        ("one_arm_over", "hand", "Draw a slow circle with one club beside your body, arm long. Do "
         "5 each way with each arm, shoulders level."),
        ("press_up", "hands", "Lift both clubs overhead and draw small circles with your wrists. "
         "Do 8, ribs down and elbows soft."),
    ],
    "TwentySix": [  # Club press
        ("clubs_shoulder", "hands", "Hold the clubs at your shoulders, elbows down and out. Stand "
         "tall, feet hip-width apart, for 3 breaths."),
        ("arms_v", "hands", "Press both clubs up and out overhead, then lower them to your "
         "shoulders. Do 10 without arching your lower back."),
        ("lunge", "hands", "Hold the clubs by your sides and step back into a lunge. Do 6 on each "
         "leg, front knee over your ankle."),
    ],
    "ThirtyFive": [  # Club flow
        ("side_bend_one", "hand", "Hold one club overhead and lean gently away from it. Do 5 to "
         "each side, moving slowly."),
        ("squat", "hands", "Hold both clubs out in front and sit back into a squat. Do 8 with the "
         "clubs level and your chest lifted."),
    ],

    # Chair
    "Eight": [  # Chair stand
        ("sit_crossed", "seat", "Sit near the front of a sturdy chair, feet flat, arms crossed on "
         "your chest. Sit tall for 3 breaths."),
        ("sit_to_stand", "seat", "Lean forward from your hips and press through your feet to "
         "stand, then sit down slowly. Do 8 in all."),
        ("side_crossed", "behind", "Stand fully upright at the top of each rise before you sit. "
         "Rest after 8, and make sure the chair cannot slide."),
    ],
    "Seventeen": [  # Seated reach
        ("sit_reach_up", "seat", "Sit tall on the chair and reach both arms overhead. Hold for 3 "
         "breaths with your feet flat on the floor."),
        ("sit_reach_fwd", "seat", "Reach both arms forward at shoulder height, leaning a little "
         "from your hips. Hold for 5 breaths, then sit up."),
        ("sit_reach_down", "seat", "Slide your hands down your shins as far as is comfortable. "
         "Hold for 3 breaths and roll up slowly."),
    ],
    "TwentyFour": [  # Chair squat
        ("reach_fwd", "behind", "Stand with your back to a sturdy chair, feet hip-width apart, "
         "arms forward for balance. Take 3 breaths."),
        ("squat", "behind", "Sit back slowly until you lightly touch the seat, then stand without "
         "resting. Do 10, knees in line with your toes."),
        ("calf_raise_low", "support", "Stand behind the chair holding its back and rise onto your "
         "toes, then lower. Do 12 slow rises."),
    ],
    "ThirtySeven": [  # Chair stretch
        ("sit_leg_out", "seat", "Sit near the front of the chair with one leg out straight, heel "
         "down. Lean forward a little for 20 seconds on each leg."),
        ("sit_twist", "seat", "Sit tall and turn gently to one side, holding the chair's back. "
         "Hold for 3 breaths each side, turning from your waist."),
    ],

    # Table
    "Ninth": [  # Table push
        ("table_lean", "hands", "Face a sturdy table with your hands on its edge, shoulder-width "
         "apart. Walk your feet back until your body is one slope."),
        ("table_push_down", "hands", "Bend your elbows to lower your chest towards the table, then "
         "push back up. Do 8, body straight from head to heels."),
        ("table_stand", "hands", "Walk your feet back in and stand tall with your hands resting on "
         "the table. Shake your arms loose for a few seconds."),
    ],
    "Eleventh": [  # Table reach
        ("hand_side_reach_up", "beside", "Stand beside the table with one hand on it and reach the "
         "other arm overhead. Hold for 3 breaths, then switch sides."),
        ("hinge_fwd", "hands", "Put both hands on the table and walk back, folding at your hips "
         "until your back is flat. Hold for 5 breaths, knees soft."),
    ],
    "Thirty": [  # Table lean
        ("calf_stretch_low", "hands", "With your hands on the table, step one foot back and press "
         "that heel down. Hold for 20 seconds on each leg."),
        ("hand_side_knee", "beside", "Hold the table with one hand and lift the other knee "
         "towards hip height. Do 10 on each leg, standing tall."),
    ],
    "ThirtyOne": [  # Table flow
        ("table_squat", "hands", "Hold the table edge with both hands and sit back into a squat, "
         "then rise. Do 8 with your heels down."),
        ("hand_side_leg_out", "beside", "With one hand on the table, lift the other leg out to the "
         "side and lower it. Do 10 on each leg, toes forward."),
        ("table_leg_back", "hands", "Rest your hands on the table and lift one leg back a little, "
         "then lower it. Do 10 on each leg without arching your back."),
        ("calf_raise_low", "hands", "Rest your hands on the table and rise onto your toes, then "
         "lower slowly. Do 12, ankles steady."),
        ("hand_side", "beside", "Stand tall beside the table with one hand resting on it. Finish "
         "with 5 slow breaths, letting your shoulders drop."),
    ],

    # Rope
    "Tenth": [  # Easy skips
        ("rope_ready", "under", "Hold a handle in each hand with the rope behind your heels. Stand "
         "tall with your elbows close to your sides."),
        ("skip", "over", "Swing the rope over and hop lightly as it passes under your feet. Do 20 "
         "easy skips, landing softly on the balls of your feet."),
        ("skip", "under", "Rest, then do 2 more rounds of 20. Keep the hops small and let your "
         "wrists do the turning."),
    ],
    "Twenty": [  # Rope swing
        ("side_bend_hold", "taut", "Fold the rope in half and hold it taut overhead. Lean gently "
         "to each side, 5 times each way."),
        ("taut_front", "taut", "Hold the folded rope taut in front at shoulder height and turn "
         "slowly side to side. Do 10 turns with your hips still."),
    ],
    "TwentyOne": [  # Skip and step
        ("march", "floor", "Lay the rope straight on the floor and march on the spot beside it "
         "for 30 seconds to warm up."),
        ("side_step", "floor", "Step sideways over the rope and back again. Do 10 each way, "
         "lifting your feet clear of the rope."),
        ("lunge", "floor", "Step forward over the rope into a lunge and step back. Do 6 on each "
         "leg, front knee over your ankle."),
        ("skip_one", "under", "Pick up the rope and skip on one foot for 10 turns, then the other. "
         "Go slowly and stop if you lose the rhythm."),
        ("skip_jog", "over", "Skip with a light jogging step, one foot at a time, for 30 seconds. "
         "Keep your elbows close to your sides."),
        ("march_low", "hang", "Finish by walking on the spot for 30 seconds, holding the rope "
         "loosely and breathing easily."),
    ],
    "Fourty": [  # Rope circles
        ("one_arm_circle", "circle", "Hold both handles in one hand and swing the rope in circles "
         "at your side. Do 10 circles with a relaxed arm."),
        ("one_arm_circle~", "circle", "Swap hands and circle the rope on the other side for 10 "
         "turns. Keep the rope clear of your feet."),
        ("one_arm_up", "circle_over", "Circle the rope slowly overhead with one hand, 5 turns with "
         "each hand. Keep plenty of space around you."),
    ],
    "FourtyOne": [  # Rope lunge
        ("lunge_taut_up", "taut", "Hold the folded rope taut overhead and step back into a lunge. "
         "Do 6 on each leg with your chest upright."),
        ("lunge_arms_fwd", "taut", "In the lunge, hold the rope out in front and turn gently "
         "towards your front knee. Do 5 on each side."),
        ("side_lunge_taut", "taut", "Step into a side lunge with the rope taut at your chest, then "
         "push back. Do 6 on each side, both feet flat."),
    ],
    "FourtyTwo": [  # Rope flow
        ("hinge_taut", "taut", "Hold the folded rope taut and fold forward from your hips, "
         "sliding it down your thighs. Hold for 5 breaths and rise slowly."),
        ("lie_leg_up", "foot", "Lie on your back with the rope looped around one raised foot. "
         "Hold for 20 seconds on each leg, the other leg relaxed."),
    ],

    # Series
    "pechidaksath": [  # Standing twists
        ("hands_hips", "none", "Stand with your feet hip-width apart and your hands on your hips. "
         "Take 3 slow breaths and stand tall."),
        ("arms_bent_chest", "right", "Lift your arms to chest height, elbows bent, and turn slowly "
         "to the right and back. Do 5."),
        ("arms_bent_chest", "left", "Now turn slowly to the left and back, 5 times. Turn from your "
         "waist with your hips facing forward."),
        ("arms_out", "right", "Open your arms out to the sides and turn gently side to side. Do "
         "10 turns, arms at shoulder height."),
        ("half_squat_front", "left", "Bend your knees a little and twist side to side with your "
         "arms loose. Do 10, knees pointing forward."),
        ("wrap", "left", "Let your arms swing loosely around your body as you turn. Do 10 easy "
         "swings, letting your heels lift if it helps."),
        ("stand", "none", "Finish standing still with your arms by your sides. Take 3 slow "
         "breaths and notice how you stand."),
    ],
    "sakaatksath": [  # Steady balance
        ("stand", "under", "Stand on a low, flat board or a line with your feet together, a chair "
         "within reach. Hold for 20 seconds, eyes ahead."),
        ("arms_out", "under", "Lift your arms out to the sides and hold for 20 seconds. Keep a "
         "chair or wall close by in case you need it."),
        ("heel_toe", "under", "Place one foot straight in front of the other, heel to toe. Hold "
         "for 15 seconds, then swap feet."),
        ("one_leg", "under", "Stand on one foot with the other just off the floor. Hold for 10 "
         "seconds on each side, standing knee soft."),
        ("tree", "under", "Rest one foot against your other ankle or calf, never the knee, palms "
         "together. Hold for 10 seconds each side."),
        ("knee_lift_arms", "under", "Lift one knee to hip height and hold for 5 seconds. Do 3 on "
         "each leg and lower slowly."),
    ],
    "seerioksath": [  # Step ups
        ("step_up", "step", "Stand facing the bottom step and place one whole foot on it. Hold a "
         "handrail if there is one."),
        ("side_stand", "both", "Press through that foot to step up, bring the other foot up, then "
         "step down. Do 10 on each leg."),
        ("knee_lift", "both", "Step up and lift the other knee to hip height before stepping "
         "down. Do 8 on each leg, eyes on the step."),
    ],
    "tooliyeksath": [  # Towel stretch
        ("reach_up_wide", "taut", "Hold a towel taut overhead, hands wide apart. Stretch up tall "
         "for 3 breaths with your arms straight."),
        ("towel_back", "taut", "Hold the towel behind your back, one hand over your shoulder and "
         "one at your waist. Pull gently for 15 seconds, then swap."),
        ("lie_leg_up", "foot", "Lie on your back with the towel around one raised foot. Hold for "
         "20 seconds on each leg, knee slightly bent."),
    ],
    "warzishksath": [  # Whole body
        ("march", "floor", "Warm up by marching on the spot for one minute, swinging your arms. "
         "Leave the light weights on the floor for now."),
        ("side_stand", "hands", "Pick up a light weight in each hand and stand tall. Bend your "
         "knees to lift them, not your back."),
        ("curl", "hands", "Curl the weights up towards your shoulders and lower them slowly. Do "
         "10 with your elbows close to your sides."),
        ("press_up", "hands", "Press the weights straight up overhead and lower them to your "
         "shoulders. Do 10 without arching your lower back."),
        ("arms_out", "hands", "Raise the weights out to the sides to shoulder height and lower "
         "slowly. Do 8 with your elbows soft."),
        ("squat_arms_down", "hands", "Hold the weights at your sides and sit back into a squat. "
         "Do 10, knees in line with your toes."),
        ("lunge", "hands", "Step back into a lunge with the weights at your sides. Do 6 on each "
         "leg, front knee over your ankle."),
        ("row", "hands", "Hinge forward with a flat back and pull the weights up to your ribs. Do "
         "10 slow rows, neck long."),
        ("hinge", "hands", "Hinge at your hips and lower the weights down the front of your legs, "
         "then stand. Do 10 with a flat back."),
        ("calf_raise", "hands", "Rise onto your toes with the weights at your sides and lower "
         "slowly. Do 12, ankles straight."),
        ("bridge", "floor", "Put the weights down, lie on your back and lift your hips into a "
         "bridge. Do 10, shoulders on the floor."),
        ("lie_press", "hands", "Lying with knees bent, press the weights up above your chest and "
         "lower slowly. Do 10 with straight wrists."),
        ("plank_knees", "floor", "Turn over into a plank on your knees, hands under your "
         "shoulders. Hold for 15 seconds with a flat back."),
        ("bird_dog", "floor", "On hands and knees, reach one arm forward and the other leg back. "
         "Do 5 on each side, moving slowly."),
        ("side_bend_down", "hand", "Stand with one weight in one hand and lean gently towards it, "
         "then back up. Do 8 on each side."),
        ("sit_floor_fold", "floor", "Sit on the floor with your legs long and reach towards your "
         "toes. Hold for 20 seconds, breathing out as you reach."),
        ("lie_back", "floor", "Lie on your back with your arms by your sides and rest. Finish "
         "with 5 slow breaths."),
    ],
}
