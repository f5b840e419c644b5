object fmFilterControlDialog: TfmFilterControlDialog
  Left = 360
  Top = 200
  ClientWidth = 518
  ClientHeight = 336
  Constraints.MinHeight = 165
  Constraints.MinWidth = 520
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  KeyPreview = True
  OnClose = FormClose
  OnKeyPress = FormKeyPress
  object pnlBottom: TPanel
    Left = 0
    Top = 298
    Width = 518
    Height = 38
    Align = alBottom
    BevelOuter = bvNone
    TabOrder = 1
    object btOpen: TcxButton
      Left = 6
      Top = 8
      Width = 74
      Height = 23
      Hint = 'Open|Opens an existing filter'
      TabOrder = 1
      OnClick = acOpenExecute
    end
    object btSave: TcxButton
      Left = 85
      Top = 8
      Width = 76
      Height = 23
      Hint = 'Save As|Saves the active filter with a new name'
      TabOrder = 2
      OnClick = acSaveExecute
    end
    object pnlBottomRight: TPanel
      Left = 270
      Top = 0
      Width = 248
      Height = 38
      Align = alRight
      BevelOuter = bvNone
      TabOrder = 0
      object btOk: TcxButton
        Left = 7
        Top = 8
        Width = 74
        Height = 23
        ModalResult = 1
        TabOrder = 0
        OnClick = acOkExecute
      end
      object btCancel: TcxButton
        Left = 88
        Top = 8
        Width = 75
        Height = 23
        Cancel = True
        ModalResult = 2
        TabOrder = 1
        OnClick = btCancelClick
      end
      object btApply: TcxButton
        Left = 167
        Top = 8
        Width = 75
        Height = 23
        TabOrder = 2
        OnClick = acApplyExecute
      end
    end
  end
  object OpenDialog: TOpenDialog
  end
  object SaveDialog: TSaveDialog
    Options = [ofOverwritePrompt, ofHideReadOnly, ofEnableSizing]
  end
end
