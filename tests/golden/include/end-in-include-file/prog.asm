        INCLUDE part.asm;no blank before the comment
        HLT
