object dxfmGridReportLinkDesignWindow: TdxfmGridReportLinkDesignWindow
  ClientWidth = 602
  ClientHeight = 437
  object PageControl1: TPageControl
    Left = 4
    Top = 4
    Width = 594
    Height = 397
    ActivePage = tshFormatting
    OnChange = PageControl1Change
    object tshView: TTabSheet
      object lblShow: TLabel
        Left = 8
        Top = 6
        Width = 80
        Height = 13
      end
      object bvlShow: TBevel
        Left = 98
        Top = 13
        Width = 174
        Height = 2
        Shape = bsTopLine
      end
      object imgShow: TImage
        Left = 20
        Top = 26
        Width = 48
        Height = 32
      end
      object chbxShowCaptions: TCheckBox
        Left = 90
        Top = 26
        Width = 180
        Height = 17
        OnClick = OptionsViewClick
      end
      object chbxShowBands: TCheckBox
        Left = 90
        Top = 45
        Width = 180
        Height = 17
        Tag = 1
        OnClick = OptionsViewClick
      end
      object chbxShowHeaders: TCheckBox
        Left = 90
        Top = 64
        Width = 180
        Height = 17
        Tag = 2
        OnClick = OptionsViewClick
      end
      object chbxShowFooters: TCheckBox
        Left = 90
        Top = 83
        Width = 180
        Height = 17
        Tag = 3
        OnClick = OptionsViewClick
      end
      object chbxShowGroupFooters: TCheckBox
        Left = 90
        Top = 102
        Width = 180
        Height = 17
        Tag = 4
        OnClick = OptionsViewClick
      end
      object chbxShowExpandButtons: TCheckBox
        Left = 90
        Top = 121
        Width = 180
        Height = 17
        Tag = 5
        OnClick = OptionsViewClick
      end
      object chbxShowFilterBar: TCheckBox
        Left = 90
        Top = 140
        Width = 180
        Height = 17
        Tag = 6
        OnClick = OptionsViewClick
      end
      object lblOnEveryPage: TLabel
        Left = 8
        Top = 171
        Width = 80
        Height = 13
      end
      object bvlOnEveryPage: TBevel
        Left = 98
        Top = 178
        Width = 174
        Height = 2
        Shape = bsTopLine
      end
      object imgOnEveryPage: TImage
        Left = 20
        Top = 191
        Width = 48
        Height = 32
      end
      object chbxCaptionsOnEveryPage: TCheckBox
        Left = 90
        Top = 191
        Width = 180
        Height = 17
        OnClick = OptionsOnEveryPageClick
      end
      object chbxBandsOnEveryPage: TCheckBox
        Left = 90
        Top = 210
        Width = 180
        Height = 17
        Tag = 1
        OnClick = OptionsOnEveryPageClick
      end
      object chbxHeadersOnEveryPage: TCheckBox
        Left = 90
        Top = 229
        Width = 180
        Height = 17
        Tag = 2
        OnClick = OptionsOnEveryPageClick
      end
      object chbxFootersOnEveryPage: TCheckBox
        Left = 90
        Top = 248
        Width = 180
        Height = 17
        Tag = 3
        OnClick = OptionsOnEveryPageClick
      end
      object chbxFilterBarOnEveryPage: TCheckBox
        Left = 90
        Top = 267
        Width = 180
        Height = 17
        Tag = 4
        OnClick = OptionsOnEveryPageClick
      end
      object wpIncorrectOnEveryPageState: TdxPSWarningPane
        Left = 4
        Top = 287
        Width = 269
        Height = 77
      end
    end
    object tshBehaviors: TTabSheet
      object lblSelection: TLabel
        Left = 8
        Top = 6
        Width = 80
        Height = 13
      end
      object bvlSelection: TBevel
        Left = 98
        Top = 13
        Width = 174
        Height = 2
        Shape = bsTopLine
      end
      object imgSelection: TImage
        Left = 20
        Top = 26
        Width = 48
        Height = 32
      end
      object chbxProcessSelection: TCheckBox
        Left = 90
        Top = 26
        Width = 180
        Height = 17
        OnClick = OptionsSelectionClick
      end
      object chbxProcessExactSelection: TCheckBox
        Left = 90
        Top = 45
        Width = 180
        Height = 17
        Tag = 1
        OnClick = OptionsSelectionClick
      end
      object lblExpanding: TLabel
        Left = 8
        Top = 90
        Width = 80
        Height = 13
      end
      object bvlExpanding: TBevel
        Left = 98
        Top = 97
        Width = 174
        Height = 2
        Shape = bsTopLine
      end
      object imgExpanding: TImage
        Left = 20
        Top = 110
        Width = 48
        Height = 32
      end
      object chbxExpandGroupRows: TCheckBox
        Left = 90
        Top = 110
        Width = 180
        Height = 17
        OnClick = OptionsExpandingClick
      end
      object chbxExpandMasterRows: TCheckBox
        Left = 90
        Top = 129
        Width = 180
        Height = 17
        Tag = 1
        OnClick = OptionsExpandingClick
      end
      object lblDetails: TLabel
        Left = 8
        Top = 174
        Width = 80
        Height = 13
      end
      object bvlDetails: TBevel
        Left = 98
        Top = 181
        Width = 174
        Height = 2
        Shape = bsTopLine
      end
      object imgDetails: TImage
        Left = 20
        Top = 194
        Width = 48
        Height = 32
      end
      object chbxStartFromActiveView: TCheckBox
        Left = 90
        Top = 194
        Width = 180
        Height = 17
        OnClick = OptionsDetailsClick
      end
      object chbxOnlyActiveView: TCheckBox
        Left = 90
        Top = 213
        Width = 180
        Height = 17
        Tag = 1
        OnClick = OptionsDetailsClick
      end
    end
    object tshFormatting: TTabSheet
      object lblLookAndFeel: TLabel
        Left = 8
        Top = 6
        Width = 80
        Height = 13
      end
      object bvlLookAndFeel: TBevel
        Left = 98
        Top = 13
        Width = 174
        Height = 2
        Shape = bsTopLine
      end
      object imgLookAndFeel: TImage
        Left = 20
        Top = 26
        Width = 48
        Height = 32
      end
      object cbxLookAndFeel: TComboBox
        Left = 90
        Top = 31
        Width = 140
        Height = 21
        Style = csDropDownList
        OnChange = cbxLookAndFeelClick
      end
      object lblRefinements: TLabel
        Left = 8
        Top = 70
        Width = 80
        Height = 13
      end
      object bvlRefinements: TBevel
        Left = 98
        Top = 77
        Width = 174
        Height = 2
        Shape = bsTopLine
      end
      object imgRefinements: TImage
        Left = 20
        Top = 90
        Width = 48
        Height = 32
      end
      object chbxTransparentGraphics: TCheckBox
        Left = 90
        Top = 90
        Width = 180
        Height = 17
        OnClick = OptionsRefinementClick
      end
      object chbxDisplayGraphicsAsText: TCheckBox
        Left = 90
        Top = 109
        Width = 180
        Height = 17
        Tag = 1
        OnClick = OptionsRefinementClick
      end
      object chbxFlatCheckMarks: TCheckBox
        Left = 90
        Top = 128
        Width = 180
        Height = 17
        Tag = 2
        OnClick = OptionsRefinementClick
      end
      object lblGridSize: TLabel
        Left = 8
        Top = 159
        Width = 80
        Height = 13
      end
      object bvlGridSize: TBevel
        Left = 98
        Top = 166
        Width = 174
        Height = 2
        Shape = bsTopLine
      end
      object imgGridSize: TImage
        Left = 20
        Top = 179
        Width = 48
        Height = 32
      end
      object chbxGridAutoWidth: TCheckBox
        Left = 90
        Top = 179
        Width = 180
        Height = 17
        OnClick = chbxGridAutoWidthClick
      end
    end
    object tshPreview: TTabSheet
      object lblPreviewOptions: TLabel
        Left = 8
        Top = 6
        Width = 80
        Height = 13
      end
      object bvlPreviewOptions: TBevel
        Left = 98
        Top = 13
        Width = 174
        Height = 2
        Shape = bsTopLine
      end
      object imgPreviewOptions: TImage
        Left = 20
        Top = 26
        Width = 48
        Height = 32
      end
      object chbxPreviewVisible: TCheckBox
        Left = 90
        Top = 26
        Width = 180
        Height = 17
        OnClick = chbxPreviewVisibleClick
      end
      object chbxPreviewAutoHeight: TCheckBox
        Left = 90
        Top = 45
        Width = 180
        Height = 17
        Tag = 1
        OnClick = chbxPreviewAutoHeightClick
      end
      object lblPreviewMaxLineCount: TLabel
        Left = 90
        Top = 71
        Width = 96
        Height = 13
        FocusControl = sePreviewMaxLineCount
      end
      object sePreviewMaxLineCount: TdxPSSpinEdit
        Left = 190
        Top = 67
        Width = 60
        Height = 21
        MaxValue = 1000
        OnChange = PreviewMaxLineCountChanged
      end
    end
    object tshCards: TTabSheet
      object lblCardSizes: TLabel
        Left = 8
        Top = 6
        Width = 80
        Height = 13
      end
      object bvlCardSizes: TBevel
        Left = 98
        Top = 13
        Width = 174
        Height = 2
        Shape = bsTopLine
      end
      object imgCardSizes: TImage
        Left = 20
        Top = 26
        Width = 48
        Height = 32
      end
      object chbxCardsAutoWidth: TCheckBox
        Left = 90
        Top = 26
        Width = 180
        Height = 17
        OnClick = OptionsCardsClick
      end
      object chbxCardsKeepSameWidth: TCheckBox
        Left = 90
        Top = 45
        Width = 180
        Height = 17
        Tag = 1
        OnClick = OptionsCardsClick
      end
      object chbxCardsKeepSameHeight: TCheckBox
        Left = 90
        Top = 64
        Width = 180
        Height = 17
        Tag = 2
        OnClick = OptionsCardsClick
      end
      object lblCardSpacing: TLabel
        Left = 8
        Top = 95
        Width = 80
        Height = 13
      end
      object bvlCardSpacing: TBevel
        Left = 98
        Top = 102
        Width = 174
        Height = 2
        Shape = bsTopLine
      end
      object imgCardSpacing: TImage
        Left = 20
        Top = 115
        Width = 48
        Height = 32
      end
      object lblCardSpaceHorz: TLabel
        Left = 90
        Top = 119
        Width = 64
        Height = 13
        FocusControl = seCardSpaceHorz
      end
      object seCardSpaceHorz: TdxPSSpinEdit
        Left = 156
        Top = 115
        Width = 60
        Height = 21
        MaxValue = 20
        DefaultValue = 4
        Value = 4
        OnChange = CardSpaceHorzChanged
      end
      object lblCardSpaceVert: TLabel
        Left = 90
        Top = 144
        Width = 64
        Height = 13
        FocusControl = seCardSpaceVert
      end
      object seCardSpaceVert: TdxPSSpinEdit
        Left = 156
        Top = 140
        Width = 60
        Height = 21
        MaxValue = 20
        DefaultValue = 4
        Value = 4
        OnChange = CardSpaceVertChanged
      end
      object lblCardFraming: TLabel
        Left = 8
        Top = 177
        Width = 80
        Height = 13
      end
      object bvlCardFraming: TBevel
        Left = 98
        Top = 184
        Width = 174
        Height = 2
        Shape = bsTopLine
      end
      object imgCardFraming: TImage
        Left = 20
        Top = 197
        Width = 48
        Height = 32
      end
      object chbxCardsBorder: TCheckBox
        Left = 90
        Top = 197
        Width = 180
        Height = 17
        Tag = 3
        OnClick = OptionsCardsClick
      end
      object chbxCardsHorzLines: TCheckBox
        Left = 90
        Top = 216
        Width = 180
        Height = 17
        Tag = 4
        OnClick = OptionsCardsClick
      end
      object chbxCardsVertLines: TCheckBox
        Left = 90
        Top = 235
        Width = 180
        Height = 17
        Tag = 5
        OnClick = OptionsCardsClick
      end
      object lblCardShadow: TLabel
        Left = 8
        Top = 266
        Width = 80
        Height = 13
      end
      object bvlCardShadow: TBevel
        Left = 98
        Top = 273
        Width = 174
        Height = 2
        Shape = bsTopLine
      end
      object imgCardShadow: TImage
        Left = 20
        Top = 286
        Width = 48
        Height = 32
      end
      object lblCardShadowColor: TLabel
        Left = 90
        Top = 290
        Width = 64
        Height = 13
        FocusControl = ccbxCardShadowColor
      end
      object ccbxCardShadowColor: TdxPSColorCombo
        Left = 156
        Top = 286
        Width = 116
        Height = 21
        ColorTypes = [ctPure]
        ShowAutoColor = True
        AutoColor = 0
        OnChange = CardShadowColorChanged
      end
      object lblCardShadowDepth: TLabel
        Left = 90
        Top = 315
        Width = 64
        Height = 13
        FocusControl = seCardShadowDepth
      end
      object seCardShadowDepth: TdxPSSpinEdit
        Left = 156
        Top = 311
        Width = 60
        Height = 21
        MaxValue = 15
        DefaultValue = 4
        Value = 4
        OnChange = CardShadowDepthChanged
      end
    end
  end
  object pnlPreviewCaption: TPanel
    Left = 286
    Top = 28
    Width = 120
    Height = 15
    BevelOuter = bvNone
    Caption = ''
    object lblPreviewWindow: TLabel
      Left = 0
      Top = 1
      Width = 120
      Height = 13
    end
  end
  object pnlPreview: TPanel
    Left = 287
    Top = 44
    Width = 303
    Height = 348
    BevelOuter = bvLowered
    Caption = ''
    Color = clWindow
  end
end
